#pragma once
// One channel of music, playing or fading, owned by the music manager.
#include <cstdint>

class ZKMusicManager;
class ZKMusicStream;

class ZKMusicChannel {
public:
    ZKMusicChannel(ZKMusicManager* manager, ZKMusicStream* stream, int32_t channel);
    virtual ~ZKMusicChannel() = default;

    ZKMusicChannel(const ZKMusicChannel&) = delete;
    ZKMusicChannel& operator=(const ZKMusicChannel&) = delete;

    // The library's worker callbacks: one fade step each.
    static void FadeInStep(int32_t channel, void* user);
    static void FadeOutStep(int32_t channel, void* user);

    // The volume of the channel's place in its fade: the level times the music volume, 0 to 100.
    // The caller holds the manager's lock.
    int32_t LevelVolume() const;

    const int32_t mChannel;
    ZKMusicStream* const mStream;
    // 0 to 1, scales the music volume; guarded by the manager's lock.
    float mLevel = 0.0f;

private:
    ZKMusicManager* const mManager;
};
