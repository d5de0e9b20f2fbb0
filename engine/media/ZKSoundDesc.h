#pragma once
// One defined sound of "cfg\cfg.xml": its file, group, looping and pan, and the volume its group
// was last given. Registered in gSounds under its name by its constructor.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class ZKSoundDesc {
public:
    ZKSoundDesc(const std::string& name, const std::string& path, int32_t groupId, bool loop, int32_t pan);
    virtual ~ZKSoundDesc() = default;

    ZKSoundDesc(const ZKSoundDesc&) = delete;
    ZKSoundDesc& operator=(const ZKSoundDesc&) = delete;

    // Plays the sound once, forgotten.
    void Play() const;
    // The volume a play starts at: this sound's group volume scaled by the master volume.
    int32_t PlayVolume() const;

    // The library's sample; 0 until the samples are loaded. Written by the init thread while
    // other threads may already play.
    std::atomic<int32_t> mSampleId{0};
    const std::string mPath;
    const int32_t mGroupId;
    // 0 to 100; set by group volume changes and read by fades on the library's thread.
    std::atomic<int32_t> mVolume{100};
    const bool mLoop;
    const int32_t mPan;
};

// Every defined sound by name (owned); filled while resources load, emptied at shutdown.
extern std::map<std::string, ZKSoundDesc*> gSounds;
// The master volume of every sound, 0 to 100.
extern std::atomic<int32_t> gMasterSoundVolume;
