#pragma once
// The layout of the player's file "pref.dat": a header of 56 bytes, then one record a profile
// (its name in 128 UTF-16 units, a reserved field, the length of its data and the data), every
// number little-endian. Each edition of the game signs its files; a file of another edition or
// format version is not read.
#include <cstddef>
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

class ZKProfileFile {
public:
    static constexpr int32_t kFormatVersion = 3;
    static constexpr size_t kHeaderBytes = 56;

    // Marks the header as this edition's, in this format version.
    static void Sign(ZKProfileHeader& header);
    // Reads a whole file into the header and the profiles. False with the reason when it is not
    // a file of this edition and version (the header is then left as it was); true with a reason
    // when only the profiles read before a damage are kept. The header's count is the number read.
    static bool Parse(const std::string& bytes, ZKProfileHeader& header, std::vector<ZKProfile>& profiles,
                      std::string& reason);
    // The file's bytes; the header's count is written as the number of profiles given.
    static std::string Serialize(const ZKProfileHeader& header, const std::vector<ZKProfile>& profiles);
};
