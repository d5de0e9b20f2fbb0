#include "engine/media/ZKSoundChannel.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/media/ZKSoundDesc.h"
#include "engine/media/ZKSoundDevice.h"
#include "platform/sound/SoundLibrary.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kFadeInPeriodMs = 25;
constexpr uint32_t kFadeOutPeriodMs = 50;
constexpr uint32_t kRemovePeriodMs = 100;
constexpr float kFadeStep = 0.05f;

// The channel objects alive now, so that shutdown can take their fades away before the
// definitions they read are deleted.
std::mutex gLiveMutex;
std::set<ZKSoundChannel*> gLiveChannels;

} // namespace

ZKSoundChannel::ZKSoundChannel(ZKSoundDesc* definition) : mDefinition(definition)
{
    std::lock_guard<std::mutex> lock(gLiveMutex);
    gLiveChannels.insert(this);
}

ZKSoundChannel::~ZKSoundChannel()
{
    {
        std::lock_guard<std::mutex> lock(gLiveMutex);
        gLiveChannels.erase(this);
    }
    RemoveWorker();
}

void ZKSoundChannel::DetachAll()
{
    std::vector<int32_t> channels;
    {
        std::lock_guard<std::mutex> lock(gLiveMutex);
        for (const ZKSoundChannel* channel : gLiveChannels)
            channels.push_back(channel->mChannel);
    }
    // Without the lock: a fade-out that ends meanwhile deletes its object, which takes the lock.
    for (const int32_t channel : channels) {
        if (channel != 0)
            SQUALL_Channel_SetWorker(channel, nullptr, nullptr, kRemovePeriodMs);
    }
    std::lock_guard<std::mutex> lock(gLiveMutex);
    for (ZKSoundChannel* channel : gLiveChannels)
        channel->mDefinition = nullptr;
}

void ZKSoundChannel::RemoveWorker() const
{
    if (mChannel != 0)
        SQUALL_Channel_SetWorker(mChannel, nullptr, nullptr, kRemovePeriodMs);
}

int32_t ZKSoundChannel::FadeVolume() const
{
    return static_cast<int32_t>(mFadeLevel * static_cast<float>(mDefinition->PlayVolume()));
}

void ZKSoundChannel::Play(bool fade)
{
    if (!gSoundReady || mDefinition == nullptr)
        return;
    if (SQUALL_Channel_Status(mChannel) != 0) {
        LogDebug("WARNING: Repeated Play for sound '%s'\n", mDefinition->mPath.c_str());
        return;
    }
    // A fade of the previous start may still step: it must not reach the new one.
    RemoveWorker();
    // A plain start plays at full level, so that its fade-out takes the whole second; a fade-in
    // starts from the level the last fade-out left, and a fade-in from silence starts silent.
    if (!fade)
        mFadeLevel = 1.0f;
    const int32_t volume = fade ? FadeVolume() : mDefinition->PlayVolume();
    mChannel = SQUALL_Sample_PlayEx(mDefinition->mSampleId.load(), mDefinition->mLoop ? 1 : 0, mDefinition->mGroupId,
                                    1, 0, volume, 44100, 50);
    if (gDebugSettings->SoundLog)
        LogTimed("Play3(%d): %s", mChannel, mDefinition->mPath.c_str());
    SQUALL_Channel_SetPan(mChannel, mDefinition->mPan);
    if (fade)
        SQUALL_Channel_SetWorker(mChannel, FadeInStep, this, kFadeInPeriodMs);
}

void ZKSoundChannel::Stop(bool release)
{
    if (!gSoundReady || mDefinition == nullptr)
        return;
    mRelease = release;
    if (SQUALL_Channel_Status(mChannel) != 0)
        SQUALL_Channel_SetWorker(mChannel, FadeOutStep, this, kFadeOutPeriodMs);
}

void ZKSoundChannel::Pause()
{
    if (mPauseCount == 0 && gSoundReady)
        SQUALL_Channel_Pause(mChannel, 1);
    ++mPauseCount;
}

void ZKSoundChannel::Resume()
{
    // A resume without a pause must not swallow the next pause.
    if (mPauseCount == 0)
        return;
    --mPauseCount;
    if (mPauseCount == 0 && gSoundReady)
        SQUALL_Channel_Pause(mChannel, 0);
}

bool ZKSoundChannel::IsPlaying() const
{
    return SQUALL_Channel_Status(mChannel) != 0;
}

void ZKSoundChannel::FadeInStep(int32_t, void* user)
{
    static_cast<ZKSoundChannel*>(user)->StepIn();
}

void ZKSoundChannel::FadeOutStep(int32_t, void* user)
{
    static_cast<ZKSoundChannel*>(user)->StepOut();
}

void ZKSoundChannel::StepIn()
{
    mFadeLevel += kFadeStep;
    if (gSoundReady && mDefinition != nullptr)
        SQUALL_Channel_SetVolume(mChannel, std::min(FadeVolume(), 100));
    if (mFadeLevel >= 1.0f) {
        // Kept at 1 so that a fade-out from here takes its whole second.
        mFadeLevel = 1.0f;
        RemoveWorker();
    }
}

void ZKSoundChannel::StepOut()
{
    mFadeLevel -= kFadeStep;
    if (gSoundReady && mDefinition != nullptr)
        SQUALL_Channel_SetVolume(mChannel, std::max(FadeVolume(), 0));
    if (mFadeLevel > 0.0f)
        return;
    mFadeLevel = 0.0f;
    if (gSoundReady) {
        SQUALL_Channel_Stop(mChannel);
        RemoveWorker();
        SQUALL_Channel_Stop(mChannel);
    }
    if (mRelease && ClaimForRelease())
        delete this;
}

bool ZKSoundChannel::ClaimForRelease()
{
    // A holder deleting the object at this moment has taken it out of the live set first and now
    // waits for this step: then the holder's delete is the one that counts.
    std::lock_guard<std::mutex> lock(gLiveMutex);
    return gLiveChannels.erase(this) != 0;
}
