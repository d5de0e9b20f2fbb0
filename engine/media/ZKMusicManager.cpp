#include "engine/media/ZKMusicManager.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"
#include "engine/core/ZKSpinLockGuard.h"
#include "engine/media/ZKMusicChannel.h"
#include "engine/media/ZKMusicStream.h"
#include "engine/media/ZKSoundDevice.h"
#include "platform/sound/SoundLibrary.h"

#include <vector>

ZKMusicManager* gMusicManager = nullptr;

namespace {

constexpr uint32_t kFadeOutPeriodMs = 50;
constexpr uint32_t kRemovePeriodMs = 100;

} // namespace

ZKMusicManager::ZKMusicManager()
{
    gMusicManager = this;
}

ZKMusicManager::~ZKMusicManager()
{
    if (gMusicManager == this)
        gMusicManager = nullptr;
    // The fades go first, without the lock: removing a fade waits for a step that is running,
    // and the last step of a fade-out takes the lock.
    std::vector<int32_t> channels;
    {
        ZKSpinLockGuard guard(mLock);
        for (const ZKMusicChannel* channel : mChannels)
            channels.push_back(channel->mChannel);
    }
    for (const int32_t channel : channels)
        SQUALL_Channel_SetWorker(channel, nullptr, nullptr, kRemovePeriodMs);
    ZKSpinLockGuard guard(mLock);
    // Their samples go with the library's own shutdown.
    for (const auto& [name, stream] : mStreams)
        delete stream;
    mStreams.clear();
    for (ZKMusicChannel* channel : mChannels) {
        if (gSoundReady)
            SQUALL_Channel_Stop(channel->mChannel);
        delete channel;
    }
    mChannels.clear();
    mCurrentChannel = nullptr;
}

bool ZKMusicManager::LoadFromXml(const Dom::Node& root)
{
    bool complete = true;
    XmlForEachNode(root, "music/stream", [this, &complete](const Dom::Node& element) {
        std::string name;
        std::string path;
        if (!XmlReadString(element, "name", name, kXmlValueBytes) || !XmlReadString(element, "path", path, kXmlValueBytes)) {
            LogDebug("Music: a stream without \"name\" or \"path\" ends the list of streams\n");
            complete = false;
            return false;
        }
        if (mStreams.count(name) != 0) {
            LogDebug("Music: stream '%s' is declared twice; the list of streams ends there\n", name.c_str());
            complete = false;
            return false;
        }
        mStreams[name] = new ZKMusicStream(this, name, path);
        return true;
    });
    return complete;
}

void ZKMusicManager::Play(const std::string& name)
{
    ZKMusicStream* stream = nullptr;
    uint32_t change = 0;
    {
        // One lock over the whole change: two changes on two threads must not both leave a
        // channel playing.
        ZKSpinLockGuard guard(mLock);
        if (name == mCurrentName)
            return;
        mCurrentName = name;
        change = ++mChange;
        FadeOutCurrent();
        const auto found = mStreams.find(name);
        if (found != mStreams.end())
            stream = found->second;
    }
    if (stream != nullptr)
        stream->Play(change);
}

void ZKMusicManager::FadeOutCurrent()
{
    // The current channel stays current until its fade-out ends.
    if (mCurrentChannel != nullptr && gSoundReady)
        SQUALL_Channel_SetWorker(mCurrentChannel->mChannel, ZKMusicChannel::FadeOutStep, mCurrentChannel,
                                 kFadeOutPeriodMs);
}

void ZKMusicManager::EndChannel(ZKMusicChannel* channel)
{
    if (mCurrentChannel == channel)
        mCurrentChannel = nullptr;
    mChannels.erase(channel);
    if (gSoundReady) {
        SQUALL_Channel_SetWorker(channel->mChannel, nullptr, nullptr, kRemovePeriodMs);
        SQUALL_Channel_Stop(channel->mChannel);
    }
    // The channel is stopped before its sample goes.
    ZKMusicStream* stream = channel->mStream;
    if (--stream->mUseCount == 0 && stream->mSampleId != 0) {
        if (gSoundReady)
            SQUALL_Sample_Unload(stream->mSampleId);
        stream->mSampleId = 0;
    }
    delete channel;
}

void ZKMusicManager::Pause()
{
    ZKSpinLockGuard guard(mLock);
    if (mCurrentChannel != nullptr && gSoundReady)
        SQUALL_Channel_Pause(mCurrentChannel->mChannel, 1);
}

void ZKMusicManager::Resume()
{
    ZKSpinLockGuard guard(mLock);
    if (mCurrentChannel != nullptr && gSoundReady)
        SQUALL_Channel_Pause(mCurrentChannel->mChannel, 0);
}

void ZKMusicManager::SetVolume(int32_t volume)
{
    mVolume = volume;
    if (!gSoundReady)
        return;
    // Channel by channel, not through the music's group: a fading channel keeps its place in
    // its fade, at the new volume.
    ZKSpinLockGuard guard(mLock);
    for (const ZKMusicChannel* channel : mChannels)
        SQUALL_Channel_SetVolume(channel->mChannel, channel->LevelVolume());
}

std::string ZKMusicManager::GetCurrentName()
{
    ZKSpinLockGuard guard(mLock);
    return mCurrentName;
}

size_t ZKMusicManager::GetChannelCount()
{
    ZKSpinLockGuard guard(mLock);
    return mChannels.size();
}

int32_t ZKMusicManager::GetCurrentChannelId()
{
    ZKSpinLockGuard guard(mLock);
    return mCurrentChannel ? mCurrentChannel->mChannel : 0;
}

const ZKMusicStream* ZKMusicManager::GetStream(const std::string& name) const
{
    const auto found = mStreams.find(name);
    return found == mStreams.end() ? nullptr : found->second;
}
