#pragma once
// One playing instance of a defined sound that a script keeps ("SoundItem"): play with or
// without a fade-in, nested pause, stop with a fade-out. The fades run on the sound library's
// worker thread; the object's state is shared with them under its own lock.
#include <cstdint>
#include <mutex>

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
    // that still plays is not started again. A new start is not paused, whatever the last one was.
    void Play(bool fade);
    // Fades out over a second and stops; true when the channel now fades out (it played, or a
    // fade-out runs already). Then, with `release`, the object deletes itself once silent and
    // its holder must not use it any more. A channel that no longer plays is left alone (false).
    bool Stop(bool release);
    // Pauses nest: two pauses need two resumes; a resume of a channel not paused does nothing.
    void Pause();
    void Resume();
    // The library reports the channel playing (or paused); asked also while sound is off.
    bool IsPlaying() const;

    // The library's worker callbacks: one fade step each.
    static void FadeInStep(int32_t channel, void* user);
    static void FadeOutStep(int32_t channel, void* user);

    // After a volume change of the group (kAllGroups: of every group), which sets the group's
    // playing channels to the new volume: each fading channel goes back to its place in its fade,
    // at the new volume.
    static constexpr int32_t kAllGroups = 0;
    static void RefreshFades(int32_t groupId);

    // The sound manager's shutdown: every channel object still alive (a script never reset
    // it) loses its fade and its definition, which is about to go; the objects stay, silent.
    // One that was fading out to delete itself belongs to nobody and is deleted.
    static void DetachAll();

    int32_t GetChannel() const;
    float GetFadeLevel() const;

private:
    enum class Fade { None, In, Out };

    // One step of the fade of library channel `channel`; a step of an earlier start or of a fade
    // that another has replaced only takes itself off. StepOut is true when the fade-out has
    // ended with the release flag: the object is to be deleted.
    void StepIn(int32_t channel);
    bool StepOut(int32_t channel);
    bool IsStaleStep(int32_t channel, Fade fade) const;
    // True when the object may delete itself: nobody else is deleting it.
    bool ClaimForRelease();
    int32_t FadeVolume() const;

    // Guards every field below; never held while a worker is removed from another thread
    // (that waits for a running step, which takes it).
    mutable std::mutex mMutex;
    ZKSoundDesc* mDefinition;
    int32_t mChannel = 0;
    int32_t mPauseCount = 0;
    // 0 to 1; scales the play volume during fades.
    float mFadeLevel = 1.0f;
    Fade mFade = Fade::None;
    bool mRelease = false;
};
