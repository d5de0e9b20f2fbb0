#pragma once
// The player's file "pref.dat" in the per-user data folder: the volumes of music and of the
// three sound groups, two master volumes, the mute flag and the window mode, and the player
// profiles, each a name and the save data the scripts keep in it. Loaded and applied at start,
// saved whenever a profile changes and at exit. The file is replaced whole on every save, so an
// interrupted save leaves the old file as it was; a file that cannot be read whole is kept
// beside the new one as "pref.dat.bad" (the next one as "pref.dat.bad2", and so on).
#include "game/app/ZKProfileFile.h"

#include <cstdint>
#include <string>
#include <vector>

class ZKProfileManager {
public:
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
    // Moves an unreadable file out of the way so that the next save does not destroy it.
    void KeepUnreadableFile(const std::string& reason);
    const ZKProfile* CurrentProfile() const;

    std::vector<ZKProfile> mProfiles;
    std::string mPath;
    // An unreadable file could not be moved aside: saving would destroy it.
    bool mSaveBlocked = false;
};
