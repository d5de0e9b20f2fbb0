// "pref.dat": the input is the player's file, loaded as at start; the profiles it gives are read,
// saved and loaded again, and what comes back must be what was saved.
#include "fuzz/support/FuzzSupport.h"
#include "game/app/ZKProfileManager.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string gFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceDiagnostics();
    setenv("XDG_DATA_HOME", (fuzz::ScratchFolder() + "/data").c_str(), 1);
    gFolder = fuzz::ScratchFolder() + "/data/Tarnwick Games/Orvelle JUX";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The copies kept of earlier damaged files would pile up.
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    ZKProfileManager first;
    fuzz::WriteScratchFile("data/Tarnwick Games/Orvelle JUX/pref.dat", data, size);
    first.Load();
    for (int32_t i = -1; i <= first.GetProfileCount(); ++i)
        first.GetProfileName(i);
    first.GetProfileData();
    first.GetGroupVolume("ui");
    first.GetGroupVolume("ambient");
    first.GetMusicVolume();
    if (!first.Save())
        return 0;

    ZKProfileManager second;
    second.Load();
    if (second.GetProfileCount() != first.GetProfileCount() || second.GetProfileData() != first.GetProfileData())
        __builtin_trap();
    for (int32_t i = 0; i < first.GetProfileCount(); ++i) {
        if (second.GetProfileName(i) != first.GetProfileName(i))
            __builtin_trap();
    }
    return 0;
}
