#include "engine/media/ZKMusicChannel.h"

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
    return static_cast<int32_t>(mLevel * static_cast<float>(mManager->GetVolume()));
}

void ZKMusicChannel::FadeInStep(int32_t, void* user)
{
    auto* self = static_cast<ZKMusicChannel*>(user);
    self->mLevel += kFadeStep;
    if (gSoundReady)
        SQUALL_Channel_SetVolume(self->mChannel, std::min(self->LevelVolume(), 100));
    if (self->mLevel >= 1.0f) {
        // Kept at 1 so that a fade-out from here takes its whole second.
        self->mLevel = 1.0f;
        SQUALL_Channel_SetWorker(self->mChannel, nullptr, nullptr, kRemovePeriodMs);
    }
}

void ZKMusicChannel::FadeOutStep(int32_t, void* user)
{
    auto* self = static_cast<ZKMusicChannel*>(user);
    self->mLevel -= kFadeStep;
    if (gSoundReady)
        SQUALL_Channel_SetVolume(self->mChannel, std::max(self->LevelVolume(), 0));
    if (self->mLevel > 0.0f)
        return;
    self->mManager->EndChannel(self);
}
