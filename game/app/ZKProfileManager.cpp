/*
 * Keeps the player's volumes, window mode and profiles in memory and mirrors them to the player's
 * file. The constructor fixes the path; Load fills mHeader and mProfiles from the file or the
 * defaults and ends in Apply, which hands the settings to the sound manager, the music manager and
 * the engine. Creating or deleting a profile or replacing its data saves at once, while
 * SelectProfile changes just the current number. That number is stored unchecked, so the current
 * profile is looked up through CurrentProfile, which tests its range. When saving is blocked or
 * fails, the state in memory stays in use.
 */
#include "game/app/ZKProfileManager.h"

#include "engine/core/DebugLog.h"
#include "engine/core/GameSeam.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKMusicManager.h"
#include "engine/media/ZKSoundManager.h"
#include "platform/os/AtomicFileWriter.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// These names must match those in GetGroupVolume; one it does not know would get 100 and ignore
// the master volume.
const char* const kSoundGroups[] = {"ui", "game", "ambient"};

std::u16string NameOf(const ZKProfile& profile)
{
    return std::u16string(profile.name, std::find(profile.name, profile.name + ZKProfile::kNameUnits, u'\0'));
}

// v x m x 0.01 in single precision, truncated: 100 and 100 give 99, the players' files were
// always scaled so.
int32_t Scaled(int32_t volume, int32_t master)
{
    // 60 with a master of 100 gives 59. The product is formed in double and clamped, as volumes
    // read from the file can be large enough to overflow 32 bits.
    const double scaled = static_cast<double>(volume) * master * static_cast<double>(0.01f);
    const double limit = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(scaled, -limit, limit));
}

// Renames `from` to `to` unless `to` exists (errno EEXIST then). File systems without the
// no-replace rename get a test for the name first.
bool MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors are taken to mean that the no-replace flag is not supported; another error,
    // EEXIST included, is final and reaches the caller in errno.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    std::error_code error;
    if (std::filesystem::exists(to, error) || error) {
        // KeepUnreadableFile reads errno to choose between the next name and giving up, so this
        // path has to set it too.
        errno = error ? error.value() : EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

ZKProfileManager::ZKProfileManager()
{
    const char* product = gDebugSettings->SurveyEdition ? "HarrowdeepSurvey" : "Orvelle JUX";
    const std::string folder = zk::os::DataFolder(std::string("Tarnwick Games\\") + product);
    if (folder.empty()) {
        LogDebug("The player's folder cannot be made: profiles and volumes are not kept\n");
        // With mPath empty, Load takes the defaults and Save returns false.
        return;
    }
    mPath = folder + "/pref.dat";
}

void ZKProfileManager::SetDefaults()
{
    // The profile list is not touched here, so Load clears it itself.
    mHeader = ZKProfileHeader();
    ZKProfileFile::Sign(mHeader);
    mHeader.musicVolume = 60;
    mHeader.uiVolume = 60;
    mHeader.gameVolume = 60;
    mHeader.ambientVolume = 60;
    mHeader.soundMasterVolume = 100;
    mHeader.musicMasterVolume = 100;
    mHeader.windowed = gDebugSettings->DbgEnabled ? 1 : 0;
    mHeader.mute = 0;
    mHeader.currentProfile = -1;
    mHeader.profileCount = 0;
}

void ZKProfileManager::Load()
{
    mProfiles.clear();
    SetDefaults();
    std::error_code error;
    if (!mPath.empty() && std::filesystem::exists(mPath, error)) {
        std::ifstream in(mPath, std::ios::binary);
        // An unopened stream yields no bytes, so the open test has to come before Parse, or the
        // file would count as damaged and be moved aside.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string reason;
        if (!in.is_open()) {
            // Saving now would replace a file nobody could read: leave it be.
            LogDebug("The player's file '%s' cannot be read (%s): it is left as it is and not saved over\n",
                     mPath.c_str(), std::strerror(errno));
            mSaveBlocked = true;
        } else if (!ZKProfileFile::Parse(bytes, mHeader, mProfiles, reason)) {
            SetDefaults();
            mProfiles.clear();
            KeepUnreadableFile(reason + "; the game starts from the defaults");
        } else if (!reason.empty()) {
            // The header and the intact profiles stay in use; once the damaged file is moved, the
            // next save writes a new one with just those.
            KeepUnreadableFile(reason + "; the game keeps the profiles read before that");
        }
    }
    Apply();
}

void ZKProfileManager::KeepUnreadableFile(const std::string& reason)
{
    // Each damaged file gets a name of its own ("pref.dat.bad", then "pref.dat.bad2", ...): a
    // copy kept from an earlier damage is never replaced.
    for (int number = 1; number <= kMaxKeptFiles; ++number) {
        const std::string kept = mPath + ".bad" + (number > 1 ? std::to_string(number) : std::string());
        if (MoveWithoutReplacing(mPath, kept)) {
            LogDebug("The player's file '%s' cannot be read whole: %s. It is kept as '%s'\n", mPath.c_str(),
                     reason.c_str(), kept.c_str());
            return;
        }
        // Just a taken name is worth another number. On other errors, or when the names up to
        // "pref.dat.bad100" are taken, saving is blocked instead.
        if (errno != EEXIST)
            break;
    }
    LogDebug("The player's file '%s' cannot be read whole: %s. It cannot be kept aside (%s), so it is not saved over\n",
             mPath.c_str(), reason.c_str(), std::strerror(errno));
    // Nothing in this class clears the flag, so Save writes nothing for the rest of the object's
    // life.
    mSaveBlocked = true;
}

bool ZKProfileManager::Save()
{
    if (const ZKEngine* engine = GetEngine())
        mHeader.windowed = engine->mIsWindowed ? 1 : 0;
    // The header is brought up to date before the path test, so it is right in memory even when
    // nothing is written.
    mHeader.profileCount = GetProfileCount();
    if (mPath.empty() || mSaveBlocked)
        return false;
    if (!zk::os::AtomicFileWriter::WriteFile(mPath, ZKProfileFile::Serialize(mHeader, mProfiles))) {
        LogDebug("The player's file '%s' cannot be written (%s); the last saved one stays\n", mPath.c_str(),
                 std::strerror(errno));
        return false;
    }
    return true;
}

void ZKProfileManager::Apply()
{
    ApplySoundVolumes();
    ApplyMusicVolume();
    ZKEngine* engine = GetEngine();
    const bool windowed = mHeader.windowed != 0;
    if (engine != nullptr && engine->mIsWindowed != windowed)
        engine->SwitchScreenMode(windowed);
}

void ZKProfileManager::ApplySoundVolumes()
{
    ZKSoundManager* sounds = ZKEngine::GetSoundManager();
    if (sounds == nullptr)
        return;
    for (const char* group : kSoundGroups) {
        // Mute leaves the stored volumes alone, so clearing the flag and applying again brings
        // them back.
        if (mHeader.mute != 0)
            sounds->SetVolume(0, nullptr);
        else
            sounds->SetVolume(GetGroupVolume(group), group);
    }
}

void ZKProfileManager::ApplyMusicVolume()
{
    if (ZKMusicManager* music = ZKEngine::GetMusicManager())
        music->SetVolume(mHeader.mute != 0 ? 0 : GetMusicVolume());
}

int32_t ZKProfileManager::GetGroupVolume(const std::string& groupName) const
{
    if (groupName == "ui")
        return Scaled(mHeader.uiVolume, mHeader.soundMasterVolume);
    if (groupName == "game")
        return Scaled(mHeader.gameVolume, mHeader.soundMasterVolume);
    if (groupName == "ambient")
        return Scaled(mHeader.ambientVolume, mHeader.soundMasterVolume);
    return 100;
}

int32_t ZKProfileManager::GetMusicVolume() const
{
    return Scaled(mHeader.musicVolume, mHeader.musicMasterVolume);
}

bool ZKProfileManager::CreateProfile(const std::u16string& name)
{
    // Without a zero unit find gives npos and the cut falls at 127, which leaves room for the
    // terminator. The duplicate test uses the cut name, so two long names that share their first
    // 127 units count as the same.
    const std::u16string cut = name.substr(0, std::min(name.find(u'\0'), ZKProfile::kNameUnits - 1));
    for (const ZKProfile& profile : mProfiles) {
        if (NameOf(profile) == cut)
            return false;
    }
    ZKProfile profile;
    std::copy(cut.begin(), cut.end(), profile.name);
    mProfiles.push_back(std::move(profile));
    mHeader.profileCount = GetProfileCount();
    mHeader.currentProfile = GetProfileCount() - 1;
    Save();
    return true;
}

void ZKProfileManager::DeleteProfile(int32_t index)
{
    if (index < 0 || index >= GetProfileCount())
        return;
    // With profile 2 current, deleting 0 makes the current number 1, and deleting 3 leaves it at
    // 2.
    mProfiles.erase(mProfiles.begin() + index);
    mHeader.profileCount = GetProfileCount();
    // The current number must keep naming the current player, or the next save of the current
    // player's data would overwrite another player's. A removal before it moves it down one
    // place; when the current profile itself goes, no profile is current until one is selected.
    if (index == mHeader.currentProfile)
        mHeader.currentProfile = -1;
    else if (index < mHeader.currentProfile)
        --mHeader.currentProfile;
    Save();
}

void ZKProfileManager::SelectProfile(int32_t index)
{
    mHeader.currentProfile = index;
}

// The pointer leads into mProfiles and holds only until a profile is added or removed.
const ZKProfile* ZKProfileManager::CurrentProfile() const
{
    const int32_t index = mHeader.currentProfile;
    return index >= 0 && index < GetProfileCount() ? &mProfiles[static_cast<size_t>(index)] : nullptr;
}

std::string ZKProfileManager::GetProfileData() const
{
    const ZKProfile* profile = CurrentProfile();
    return profile ? profile->data : std::string();
}

void ZKProfileManager::SetProfileData(const std::string& data)
{
    if (mProfiles.empty()) {
        ScriptFullTraceback();
        return;
    }
    const ZKProfile* current = CurrentProfile();
    if (current == nullptr)
        return;
    // CurrentProfile has checked the index, but its pointer is const, so the write goes through
    // the list.
    mProfiles[static_cast<size_t>(mHeader.currentProfile)].data = data;
    Save();
}

std::u16string ZKProfileManager::GetProfileName(int32_t index) const
{
    if (index < 0 || index >= GetProfileCount())
        return std::u16string();
    return NameOf(mProfiles[static_cast<size_t>(index)]);
}
