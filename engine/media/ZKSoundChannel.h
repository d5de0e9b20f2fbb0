#pragma once
// One playing instance of a defined sound that a script keeps ("SoundItem"): play with or
// without a fade-in, nested pause, stop with a fade-out. The fades run on the sound library's
// worker thread.
#include <cstdint>

class ZKSoundDesc;

class ZKSoundChannel {
public:
    explicit ZKSoundChannel(ZKSoundDesc* definition);
    // Takes the channel's fade off the library's thread (waiting for a step that is running);
    // the sound itself plays on.
    virtual ~ZKSoundChannel();

    ZKSoundChannel(const ZKSoundChannel&) = delete;
    ZKSoundChannel& operator=(const ZKSoundChannel&) = delete;

    // Starts the sound, fading in over half a second from silence when `fade` is set. A channel
    // that still plays is not started again.
    void Play(bool fade);
    // Fades out over a second and stops. With `release` the object deletes itself once silent:
    // its holder must not use it after that call. A channel that no longer plays is left alone.
    void Stop(bool release);
    // Pauses nest: two pauses need two resumes; a resume of a channel not paused does nothing.
    void Pause();
    void Resume();
    // The library reports the channel playing (or paused); asked also while sound is off.
    bool IsPlaying() const;

    // The library's worker callbacks: one fade step each.
    static void FadeInStep(int32_t channel, void* user);
    static void FadeOutStep(int32_t channel, void* user);

    // The sound manager's shutdown: every channel object still alive (a script never reset
    // it) loses its fade and its definition, which is about to go; the objects stay, silent.
    static void DetachAll();

    int32_t GetChannel() const { return mChannel; }
    float GetFadeLevel() const { return mFadeLevel; }

private:
    void StepIn();
    void StepOut();
    void RemoveWorker() const;
    // True when the object may delete itself: nobody else is deleting it.
    bool ClaimForRelease();
    int32_t FadeVolume() const;

    ZKSoundDesc* mDefinition;
    int32_t mChannel = 0;
    int32_t mPauseCount = 0;
    // 0 to 1; scales the play volume during fades. Read and written on the library's thread
    // while a fade runs.
    float mFadeLevel = 1.0f;
    bool mRelease = false;
};
