#pragma once
// The player's file "pref.dat" in the per-user data folder: the volumes of music and of the
// three sound groups, two master volumes, the mute flag and the window mode, and the player
// profiles, each a name and the save data the scripts keep in it. Loaded and applied at start,
// saved whenever a profile changes and at exit. The file is replaced whole on every save, so an
// interrupted save leaves the old file as it was; a file that cannot be read whole is kept
// beside the new one as "pref.dat.bad" (the next one as "pref.dat.bad2", and so on).
#include <cstdint>
#include <string>
#include <vector>

// The file's first 56 bytes, field by field (little-endian in the file).
struct ZKProfileHeader {
    uint8_t signature[16] = {}; // which edition wrote the file
    int32_t version = 0;
    int32_t musicVolume = 0;
    int32_t uiVolume = 0;
    int32_t gameVolume = 0;
    int32_t ambientVolume = 0;
    int32_t soundMasterVolume = 0;
    int32_t musicMasterVolume = 0;
    uint8_t windowed = 0; // 1 a window, 0 the full screen
    uint8_t mute = 0;     // non-zero silences all sound and music
    uint8_t reserved[2] = {};
    int32_t currentProfile = -1; // -1 for none
    int32_t profileCount = 0;
};

// One player: a name of at most 127 UTF-16 units and the scripts' data, kept as given.
struct ZKProfile {
    static constexpr size_t kNameUnits = 128; // with the terminator
    char16_t name[kNameUnits] = {};
    int32_t reserved = 0;
    std::string data;
};

class ZKProfileManager {
public:
    static constexpr int32_t kFormatVersion = 3;
    static constexpr size_t kHeaderBytes = 56;
    // Damaged files kept aside at most; past them a damaged file is left in place, unsaved over.
    static constexpr int kMaxKeptFiles = 100;

    // Finds the file's place (making its folders); nothing is read yet.
    ZKProfileManager();
    virtual ~ZKProfileManager() = default;

    ZKProfileManager(const ZKProfileManager&) = delete;
    ZKProfileManager& operator=(const ZKProfileManager&) = delete;

    // Reads the file, or takes the defaults when there is none or it cannot be read; then Apply.
    void Load();
    // Writes the file with the application's window mode; false (with a diagnostic) when it
    // could not be written, the old file then being left as it was.
    bool Save();
    // The default header and no profile change.
    void SetDefaults();

    // The volumes, then the window mode when the application's differs.
    void Apply();
    void ApplySoundVolumes();
    void ApplyMusicVolume();
    // "ui", "game" or "ambient" scaled by the sound master volume; 100 for other names.
    int32_t GetGroupVolume(const std::string& groupName) const;
    // The music volume scaled by the music master volume.
    int32_t GetMusicVolume() const;

    // False when a profile of exactly that name exists. A longer name is cut to 127 units. The
    // new profile becomes current and the file is saved.
    bool CreateProfile(const std::u16string& name);
    // Removes the profile and saves; the profile that was current stays current (none when it
    // was the one removed).
    void DeleteProfile(int32_t index);
    // Nothing is checked and nothing saved: an index that names no profile reads as none.
    void SelectProfile(int32_t index);
    // The current profile's data; empty when no profile is current.
    std::string GetProfileData() const;
    // Replaces the current profile's data and saves; nothing without a current profile.
    void SetProfileData(const std::string& data);

    // The profile's name, empty for an index that names none.
    std::u16string GetProfileName(int32_t index) const;
    int32_t GetProfileCount() const { return static_cast<int32_t>(mProfiles.size()); }
    const std::string& GetPath() const { return mPath; }

    // Read and written directly by the scripts' engine object; saved with the next Save.
    ZKProfileHeader mHeader;

private:
    // The file's contents, or false with the reason when they are not a file of this edition.
    bool Parse(const std::string& bytes, std::string& reason);
    std::string Serialize() const;
    // Moves an unreadable file out of the way so that the next save does not destroy it.
    void KeepUnreadableFile(const std::string& reason);
    const ZKProfile* CurrentProfile() const;

    std::vector<ZKProfile> mProfiles;
    std::string mPath;
    // An unreadable file could not be moved aside: saving would destroy it.
    bool mSaveBlocked = false;
};
