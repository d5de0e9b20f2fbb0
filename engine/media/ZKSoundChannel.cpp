#include "engine/media/ZKSoundChannel.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKLiveSet.h"
#include "engine/media/ZKSoundDesc.h"
#include "engine/media/ZKSoundDevice.h"
#include "platform/sound/SoundLibrary.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kFadeInPeriodMs = 25;
constexpr uint32_t kFadeOutPeriodMs = 50;
constexpr uint32_t kRemovePeriodMs = 100;
constexpr float kFadeStep = 0.05f;

// The channel objects alive now, so that shutdown can take their fades away before the
// definitions they read are deleted, and volume changes can reach their fades. Taken before a
// channel's own lock, never while one is held.
ZKLiveSet<ZKSoundChannel> gLiveChannels;

void RemoveWorker(int32_t channel)
{
    if (channel != 0)
        SQUALL_Channel_SetWorker(channel, nullptr, nullptr, kRemovePeriodMs);
}

} // namespace

ZKSoundChannel::ZKSoundChannel(ZKSoundDesc* definition) : mDefinition(definition)
{
    gLiveChannels.Join(this);
}

ZKSoundChannel::~ZKSoundChannel()
{
    gLiveChannels.Leave(this);
    RemoveWorker(GetChannel());
}

void ZKSoundChannel::DetachAll()
{
    std::vector<int32_t> channels;
    gLiveChannels.ForEach([&](const ZKSoundChannel* channel) { channels.push_back(channel->GetChannel()); });
    // Without the lock: a fade-out that ends meanwhile deletes its object, which takes the lock.
    for (const int32_t channel : channels)
        RemoveWorker(channel);
    std::vector<ZKSoundChannel*> orphans;
    gLiveChannels.RemoveIf([&](ZKSoundChannel* channel) {
        std::lock_guard<std::mutex> own(channel->mMutex);
        if (channel->mFade == Fade::Out && channel->mRelease) {
            orphans.push_back(channel);
            return true;
        }
        channel->mDefinition = nullptr;
        channel->mFade = Fade::None;
        return false;
    });
    for (ZKSoundChannel* channel : orphans)
        delete channel;
}

void ZKSoundChannel::RefreshFades(int32_t groupId)
{
    if (!gSoundReady)
        return;
    gLiveChannels.ForEach([groupId](ZKSoundChannel* channel) {
        std::lock_guard<std::mutex> own(channel->mMutex);
        const ZKSoundDesc* definition = channel->mDefinition;
        if (channel->mFade == Fade::None || definition == nullptr ||
            (groupId != kAllGroups && definition->mGroupId != groupId))
            return;
        SQUALL_Channel_SetVolume(channel->mChannel, std::clamp(channel->FadeVolume(), 0, 100));
    });
}

int32_t ZKSoundChannel::FadeVolume() const
{
    return static_cast<int32_t>(mFadeLevel * static_cast<float>(mDefinition->PlayVolume()));
}

int32_t ZKSoundChannel::GetChannel() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mChannel;
}

float ZKSoundChannel::GetFadeLevel() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFadeLevel;
}

void ZKSoundChannel::Play(bool fade)
{
    int32_t previous = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!gSoundReady || mDefinition == nullptr)
            return;
        if (SQUALL_Channel_Status(mChannel) != 0) {
            LogDebug("WARNING: Repeated Play for sound '%s'\n", mDefinition->mPath.c_str());
            return;
        }
        previous = mChannel;
        // A plain start plays at full level, so that its fade-out takes the whole second; a
        // fade-in starts from the level the last fade-out left, and a fade-in from silence
        // starts silent.
        if (!fade)
            mFadeLevel = 1.0f;
        const int32_t volume = fade ? FadeVolume() : mDefinition->PlayVolume();
        mChannel = SQUALL_Sample_PlayEx(mDefinition->mSampleId.load(), mDefinition->mLoop ? 1 : 0,
                                        mDefinition->mGroupId, 1, 0, volume, 44100, 50);
        mPauseCount = 0;
        mFade = fade ? Fade::In : Fade::None;
        if (gDebugSettings->SoundLog)
            LogTimed("Play3(%d): %s", mChannel, mDefinition->mPath.c_str());
        SQUALL_Channel_SetPan(mChannel, mDefinition->mPan);
        if (fade)
            SQUALL_Channel_SetWorker(mChannel, FadeInStep, this, kFadeInPeriodMs);
    }
    // A fade of the previous start may still step (its sound ended under it); its steps leave
    // this start alone, and it goes now.
    RemoveWorker(previous);
}

bool ZKSoundChannel::Stop(bool release)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!gSoundReady || mDefinition == nullptr)
        return false;
    // The one look at the channel: once the fade-out is installed it runs to its end, also when
    // the sound ends before, and stops (and with release deletes) the channel.
    if (mFade != Fade::Out) {
        if (SQUALL_Channel_Status(mChannel) == 0)
            return false;
        SQUALL_Channel_SetWorker(mChannel, FadeOutStep, this, kFadeOutPeriodMs);
        mFade = Fade::Out;
    }
    mRelease = release;
    return true;
}

void ZKSoundChannel::Pause()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mPauseCount == 0 && gSoundReady)
        SQUALL_Channel_Pause(mChannel, 1);
    ++mPauseCount;
}

void ZKSoundChannel::Resume()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A resume without a pause must not swallow the next pause.
    if (mPauseCount == 0)
        return;
    --mPauseCount;
    if (mPauseCount == 0 && gSoundReady)
        SQUALL_Channel_Pause(mChannel, 0);
}

bool ZKSoundChannel::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return SQUALL_Channel_Status(mChannel) != 0;
}

void ZKSoundChannel::FadeInStep(int32_t channel, void* user)
{
    static_cast<ZKSoundChannel*>(user)->StepIn(channel);
}

void ZKSoundChannel::FadeOutStep(int32_t channel, void* user)
{
    auto* self = static_cast<ZKSoundChannel*>(user);
    // Deleted with the lock released.
    if (self->StepOut(channel) && self->ClaimForRelease())
        delete self;
}

bool ZKSoundChannel::IsStaleStep(int32_t channel, Fade fade) const
{
    if (channel == mChannel && mFade == fade)
        return false;
    // From the library's thread this takes off only the worker that is running, never the one
    // that replaced it.
    RemoveWorker(channel);
    return true;
}

void ZKSoundChannel::StepIn(int32_t channel)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (IsStaleStep(channel, Fade::In))
        return;
    mFadeLevel += kFadeStep;
    if (gSoundReady && mDefinition != nullptr)
        SQUALL_Channel_SetVolume(mChannel, std::min(FadeVolume(), 100));
    if (mFadeLevel >= 1.0f) {
        // Kept at 1 so that a fade-out from here takes its whole second.
        mFadeLevel = 1.0f;
        mFade = Fade::None;
        RemoveWorker(mChannel);
    }
}

bool ZKSoundChannel::StepOut(int32_t channel)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (IsStaleStep(channel, Fade::Out))
        return false;
    mFadeLevel -= kFadeStep;
    if (gSoundReady && mDefinition != nullptr)
        SQUALL_Channel_SetVolume(mChannel, std::max(FadeVolume(), 0));
    if (mFadeLevel > 0.0f)
        return false;
    mFadeLevel = 0.0f;
    mFade = Fade::None;
    if (gSoundReady) {
        SQUALL_Channel_Stop(mChannel);
        RemoveWorker(mChannel);
        SQUALL_Channel_Stop(mChannel);
    }
    return mRelease;
}

bool ZKSoundChannel::ClaimForRelease()
{
    // A holder deleting the object at this moment has taken it out of the live set first and now
    // waits for this step: then the holder's delete is the one that counts.
    return gLiveChannels.Leave(this);
}
