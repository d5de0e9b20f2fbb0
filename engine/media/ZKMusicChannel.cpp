#include "engine/media/ZKMusicChannel.h"

#include "engine/core/ZKSpinLockGuard.h"
#include "engine/media/ZKMusicManager.h"
#include "engine/media/ZKSoundDevice.h"
#include "platform/sound/SoundLibrary.h"

#include <algorithm>

namespace {

constexpr uint32_t kRemovePeriodMs = 100;
constexpr float kFadeStep = 0.05f;

} // namespace

ZKMusicChannel::ZKMusicChannel(ZKMusicManager* manager, ZKMusicStream* stream, int32_t channel)
    : mChannel(channel), mStream(stream), mManager(manager)
{
}

int32_t ZKMusicChannel::LevelVolume() const
{
    return std::clamp(static_cast<int32_t>(mLevel * static_cast<float>(mManager->GetVolume())), 0, 100);
}

// Both steps hold the manager's lock, so that a volume change sees each channel's level as it is
// and no step writes a volume computed from the old one after it.
void ZKMusicChannel::FadeInStep(int32_t, void* user)
{
    auto* self = static_cast<ZKMusicChannel*>(user);
    ZKSpinLockGuard guard(self->mManager->mLock);
    self->mLevel += kFadeStep;
    if (gSoundReady)
        SQUALL_Channel_SetVolume(self->mChannel, self->LevelVolume());
    if (self->mLevel >= 1.0f) {
        // Kept at 1 so that a fade-out from here takes its whole second.
        self->mLevel = 1.0f;
        SQUALL_Channel_SetWorker(self->mChannel, nullptr, nullptr, kRemovePeriodMs);
    }
}

void ZKMusicChannel::FadeOutStep(int32_t, void* user)
{
    auto* self = static_cast<ZKMusicChannel*>(user);
    ZKSpinLockGuard guard(self->mManager->mLock);
    self->mLevel -= kFadeStep;
    if (gSoundReady)
        SQUALL_Channel_SetVolume(self->mChannel, self->LevelVolume());
    if (self->mLevel > 0.0f)
        return;
    self->mManager->EndChannel(self);
}
