#pragma once
// Samples and channels of the sound library on SDL2_mixer. Channel ids map to mixer channels
// (slots) for as long as they play; a slot whose channel has ended goes to the next play, and the
// ended id then reports 0 for ever.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace zk::sound {

class SoundMixer {
public:
    SoundMixer() = default;
    // Leaves the mixer as it is: at process exit the audio system may already be gone.
    virtual ~SoundMixer() = default;

    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Output devices the audio system knows; 0 when it cannot start.
    static int32_t CountDevices();

    // Opens the output with that many mixer channels; false (with a diagnostic) on failure.
    bool Open(int32_t sampleRate, int32_t bitsPerSample, int32_t channels);
    void Close();
    bool IsOpen() const;

    // Decodes a whole file; the sample id, 0 when it cannot be decoded.
    int32_t LoadSample(const uint8_t* bytes, size_t size, const std::string& name);
    void UnloadSample(int32_t sample);

    int32_t Play(int32_t sample, bool loop, int32_t group, bool start, int32_t volume, int32_t pan);
    void SetPan(int32_t channel, int32_t pan);
    void SetVolume(int32_t channel, int32_t volume);
    // 0 ended or unknown, 1 playing, 2 paused.
    int32_t Status(int32_t channel);
    int32_t Volume(int32_t channel);
    void PauseChannel(int32_t channel, bool pause);
    void StopChannel(int32_t channel);
    void SetGroupVolume(int32_t group, int32_t volume);
    void PauseAll(bool pause);
    void StopAll();

private:
    struct Channel {
        int slot = -1;
        int32_t group = 0;
        bool ownPause = false;
        int32_t volume = 0;
    };

    // The playing channel of that id, or null.
    Channel* Find(int32_t channel);
    int FreeSlot();
    void ApplyPause(const Channel& channel) const;
    static void ApplyVolume(int slot, int32_t volume);
    static void ApplyVolume(Channel& channel, int32_t volume);
    static void ApplyPan(int slot, int32_t pan);

    mutable std::mutex mMutex;
    // Decoders share state of their own: one file is decoded at a time, beside the playing.
    std::mutex mDecodeMutex;
    bool mOpen = false;
    std::map<int32_t, Mix_Chunk*> mSamples;
    std::map<int32_t, Channel> mChannels;
    std::vector<int32_t> mSlotOwners; // channel id per slot, 0 for none
    bool mAllPaused = false;

    // Ids count on across closes and re-opens: never reused within the run.
    static std::atomic<int32_t> sLastChannelId;
    static std::atomic<int32_t> sLastSampleId;
};

} // namespace zk::sound
