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

    const int32_t mChannel;
    ZKMusicStream* const mStream;
    // 0 to 1, scales the music volume; touched only by the fade steps.
    float mLevel = 0.0f;

private:
    int32_t LevelVolume() const;

    ZKMusicManager* const mManager;
};
