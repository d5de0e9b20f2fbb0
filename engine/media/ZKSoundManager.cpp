/*
 * Turns the sound elements of an XML tree into definitions kept in gSounds, gives them samples and
 * plays them by name, directly or through channel objects. The order is construction, LoadFromXml,
 * then LoadSamples: groups have ids first, definitions carry a group id and a volume, and samples
 * go to the definitions present by then. Group volumes are remembered apart from the definitions,
 * so one set early reaches definitions created later. The group tables are file-wide and are reset
 * by both constructor and destructor.
 */
#include "engine/media/ZKSoundManager.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"
#include "engine/media/ZKSoundChannel.h"
#include "engine/media/ZKSoundDesc.h"
#include "engine/media/ZKSoundDevice.h"
#include "platform/sound/SoundLibrary.h"

std::map<std::string, int32_t> gSoundGroups;

namespace {

// GetGroupId increments this before use, so the first group gets 1 and 0 is not handed out.
int32_t gLastSoundGroupId = 0;
// The volume each group was last given (group id to volume): the player's volumes are applied
// before the sounds are defined, and a definition starts at its group's volume.
std::map<int32_t, int32_t> gGroupVolumes;

int32_t GroupVolume(int32_t groupId)
{
    const auto found = gGroupVolumes.find(groupId);
    return found == gGroupVolumes.end() ? 100 : found->second;
}

ZKSoundDesc* FindSound(const std::string& name)
{
    const auto found = gSounds.find(name);
    return found == gSounds.end() ? nullptr : found->second;
}

} // namespace

ZKSoundManager::ZKSoundManager()
{
    gMasterSoundVolume = 100;
    gSoundGroups.clear();
    gGroupVolumes.clear();
    // The counter restarts with the cleared maps, so a second manager gives the three groups below
    // the same ids as the first did.
    gLastSoundGroupId = 0;
    GetGroupId("ui");
    GetGroupId("game");
    GetGroupId("ambient");
}

ZKSoundManager::~ZKSoundManager()
{
    UnloadAll();
    gSoundGroups.clear();
    gGroupVolumes.clear();
    gLastSoundGroupId = 0;
}

void ZKSoundManager::LoadFromXml(const Dom::Node& root)
{
    XmlForEachNode(root, "sounds/sound", [this](const Dom::Node& element) {
        std::string name;
        std::string group;
        std::string path;
        bool loop = false;
        int32_t pan = 50;
        XmlReadString(element, "name", name, kXmlValueBytes);
        XmlReadString(element, "group", group, kXmlValueBytes);
        XmlReadString(element, "path", path, kXmlValueBytes);
        XmlReadBool(element, "loop", loop);
        XmlReadInt(element, "pan", pan);
        // An element without a group leaves the name empty, and the empty name is registered as a
        // group like any other.
        const int32_t groupId = GetGroupId(group);
        // The replaced definition has no sample yet (samples load later) and nothing plays it.
        delete FindSound(name);
        // Registers itself in gSounds.
        auto* sound = new ZKSoundDesc(name, path, groupId, loop, pan);
        sound->mVolume = GroupVolume(groupId);
        return true;
    });
}

void ZKSoundManager::LoadSamples()
{
    for (const auto& [name, sound] : gSounds) {
        // Read again for each definition: if the flag drops during loading, the loop ends there
        // and the remaining definitions keep the sample id they have.
        if (!gSoundReady)
            return;
        SquallSampleDefaults defaults;
        defaults.group = sound->mGroupId;
        defaults.priority = 0;
        defaults.frequency = 0;
        defaults.volume = 100;
        defaults.pan = 50;
        defaults.minDistance = 1.0f;
        defaults.maxDistance = 1e9f;
        sound->mSampleId = SQUALL_Sample_LoadFile(sound->mPath.c_str(), 0, &defaults);
    }
}

void ZKSoundManager::UnloadAll()
{
    // Fades of channel objects that scripts never reset read the definitions deleted below.
    ZKSoundChannel::DetachAll();
    for (const auto& [name, sound] : gSounds) {
        // Samples are handed back only while the library runs; the definitions are deleted either
        // way.
        if (gSoundReady && sound->mSampleId.load() != 0) {
            SQUALL_Sample_Unload(sound->mSampleId.load());
            sound->mSampleId = 0;
        }
        delete sound;
    }
    gSounds.clear();
}

int32_t ZKSoundManager::GetGroupId(const std::string& groupName)
{
    const auto found = gSoundGroups.find(groupName);
    if (found != gSoundGroups.end())
        return found->second;
    const int32_t id = ++gLastSoundGroupId;
    gSoundGroups[groupName] = id;
    return id;
}

void ZKSoundManager::Play(const std::string& name) const
{
    if (name.empty())
        return;
    if (const ZKSoundDesc* sound = FindSound(name))
        sound->Play();
}

ZKSoundChannel* ZKSoundManager::CreateChannel(const std::string& name) const
{
    if (!gSoundReady)
        return nullptr;
    ZKSoundDesc* sound = FindSound(name);
    return sound ? new ZKSoundChannel(sound) : nullptr;
}

void ZKSoundManager::SetVolume(int32_t volume, const char* groupName)
{
    // The master branch sets every library group but leaves gGroupVolumes and each mVolume alone,
    // so definitions loaded afterwards still start at their group's own volume.
    if (groupName == nullptr) {
        gMasterSoundVolume = volume;
        if (gSoundReady) {
            for (const auto& [name, id] : gSoundGroups)
                SQUALL_ChannelGroup_SetVolume(id, volume);
            ZKSoundChannel::RefreshFades(ZKSoundChannel::kAllGroups);
        }
        return;
    }
    // A plain lookup instead of GetGroupId, so that setting the volume of an unknown name does not
    // create a group.
    const auto group = gSoundGroups.find(groupName);
    if (!gSoundReady || group == gSoundGroups.end())
        return;
    gGroupVolumes[group->second] = volume;
    for (const auto& [name, sound] : gSounds) {
        if (sound->mGroupId == group->second)
            sound->mVolume = volume;
    }
    SQUALL_ChannelGroup_SetVolume(group->second, volume);
    // Comes after the definitions have their new mVolume, because fades read the definitions.
    ZKSoundChannel::RefreshFades(group->second);
}
