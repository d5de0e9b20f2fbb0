#pragma once
// The engine's sound effects: the definitions of "cfg\cfg.xml" ("sounds/sound"), their samples,
// one-shot playback by name, channel objects for the scripts, and the group and master volumes.
// One instance, owned by the engine; its state is the globals gSounds and gSoundGroups.
#include "platform/xml/Node.h"

#include <cstdint>
#include <map>
#include <string>

class ZKSoundChannel;

class ZKSoundManager {
public:
    // Registers the groups "ui", "game" and "ambient" (ids 1, 2, 3).
    ZKSoundManager();
    // Unloads every sample and deletes every definition.
    virtual ~ZKSoundManager();

    ZKSoundManager(const ZKSoundManager&) = delete;
    ZKSoundManager& operator=(const ZKSoundManager&) = delete;

    // One definition per "sounds/sound" element under `root`, in document order; a later
    // definition of a name replaces the earlier one.
    void LoadFromXml(const Dom::Node& root);
    // Loads the sample of every definition, in name order (the game's init thread, before the
    // game starts). Until then the definitions play nothing.
    void LoadSamples();
    void UnloadAll();

    // The group's id; a name not seen before becomes the next group.
    int32_t GetGroupId(const std::string& groupName);
    // Plays the defined sound once; an empty or undefined name does nothing.
    void Play(const std::string& name) const;
    // A new channel object for the defined sound, owned by the caller; null while sound is off or
    // when the name is not defined.
    ZKSoundChannel* CreateChannel(const std::string& name) const;
    // Without a group (null): the master volume, and every group's playing channels. With a
    // registered group: that group's definitions, those defined later, and its playing channels.
    // Fading channels keep their place in their fades, at the new volume.
    void SetVolume(int32_t volume, const char* groupName);
};

// Group name to group id.
extern std::map<std::string, int32_t> gSoundGroups;
