#include "engine/media/ZKSoundDesc.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/media/ZKSoundDevice.h"
#include "platform/sound/SoundLibrary.h"

std::map<std::string, ZKSoundDesc*> gSounds;
std::atomic<int32_t> gMasterSoundVolume{100};

ZKSoundDesc::ZKSoundDesc(const std::string& name, const std::string& path, int32_t groupId, bool loop, int32_t pan)
    : mPath(path), mGroupId(groupId), mLoop(loop), mPan(pan)
{
    gSounds[name] = this;
}

int32_t ZKSoundDesc::PlayVolume() const
{
    // In integers: a group at 70 with the master at 100 plays at exactly 70.
    return mVolume.load() * gMasterSoundVolume.load() / 100;
}

void ZKSoundDesc::Play() const
{
    if (!gSoundReady)
        return;
    // One-shots honour the group's volume like channel plays do: the library's group volume
    // reaches only the sounds already playing.
    const int32_t channel = SQUALL_Sample_PlayEx(mSampleId.load(), 0, mGroupId, 1, 0, PlayVolume(), 44100, 50);
    if (gDebugSettings->SoundLog)
        LogTimed("Play2(%d): %s", channel, mPath.c_str());
    SQUALL_Channel_SetPan(channel, mPan);
}
