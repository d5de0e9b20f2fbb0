#include "engine/media/ZKMusicStream.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKSpinLockGuard.h"
#include "engine/media/ZKMusicChannel.h"
#include "engine/media/ZKMusicManager.h"
#include "engine/media/ZKSoundDevice.h"
#include "platform/sound/SoundLibrary.h"

namespace {

constexpr uint32_t kFadeInPeriodMs = 25;

} // namespace

ZKMusicStream::ZKMusicStream(ZKMusicManager* manager, const std::string& name, const std::string& path)
    : mName(name), mPath(path), mManager(manager)
{
}

void ZKMusicStream::EnsureLoaded()
{
    {
        ZKSpinLockGuard guard(mManager->mLock);
        if (mSampleId != 0)
            return;
    }
    const int32_t sample = SQUALL_Sample_LoadFile(mPath.c_str(), 0, nullptr);
    ZKSpinLockGuard guard(mManager->mLock);
    // Two first plays on two threads both load the file; one sample is enough.
    if (mSampleId == 0)
        mSampleId = sample;
    else if (sample != 0)
        SQUALL_Sample_Unload(sample);
}

void ZKMusicStream::Play(uint32_t change)
{
    if (!gSoundReady)
        return;
    if (gDebugSettings->SoundLog)
        LogTimed("PlaySound('%s')", mPath.c_str());
    EnsureLoaded();
    ZKSpinLockGuard guard(mManager->mLock);
    if (mManager->mChange != change) {
        // The music changed again while the file loaded; that change fades out what plays.
        if (mUseCount == 0 && mSampleId != 0) {
            SQUALL_Sample_Unload(mSampleId);
            mSampleId = 0;
        }
        return;
    }
    const int32_t channel = SQUALL_Sample_PlayEx(mSampleId, 1, -1, 1, 0, 0, 44100, 50);
    ++mUseCount;
    auto* record = new ZKMusicChannel(mManager, this, channel);
    mManager->mCurrentChannel = record;
    mManager->mChannels.insert(record);
    // Installed under the lock: a change of music right after this must find the channel with
    // its fade-in, and its fade-out must replace that, not the other way round.
    SQUALL_Channel_SetWorker(channel, ZKMusicChannel::FadeInStep, record, kFadeInPeriodMs);
}
