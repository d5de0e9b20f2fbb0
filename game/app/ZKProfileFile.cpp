/*
 * Turns the header and the player profiles into one byte string and back. Serialize and Parse walk
 * the same fields in the same order, so a change to one needs the same change in the other. Parse
 * first judges the header, then takes records until one does not fit, and keeps those read before
 * it. Numbers are built byte by byte, so the layout does not depend on the machine's byte order.
 * The signature is chosen through the debug settings, which must exist before Sign or Parse is
 * called.
 */
#include "game/app/ZKProfileFile.h"

#include "engine/core/ZKDebugSettings.h"

#include <cstring>

namespace {

// Each edition knows its own files by these (fixed for good: changing one loses every player's
// file of that edition).
constexpr uint8_t kGameSignature[16] = {0xe4, 0x91, 0x3c, 0x7a, 0x2d, 0x5b, 0x08, 0x4f,
                                        0x9c, 0x61, 0x2e, 0x8d, 0x4a, 0x17, 0xb3, 0xf5};
constexpr uint8_t kSurveySignature[16] = {0x27, 0x0d, 0x1f, 0xc4, 0xae, 0x93, 0x6c, 0x4b,
                                          0x8d, 0x15, 0x70, 0xf2, 0xe9, 0xa6, 0xb1, 0x84};
// 128 name units of 2 bytes are 256, and two 4-byte fields make 264.
constexpr size_t kRecordFixedBytes = 264; // name, reserved field, data length

const uint8_t* EditionSignature()
{
    return gDebugSettings->SurveyEdition ? kSurveySignature : kGameSignature;
}

// Reads little-endian values from a byte string, never past its end.
class ByteReader {
public:
    // Keeps a reference, so the byte string must outlive the reader.
    explicit ByteReader(const std::string& bytes) : mBytes(bytes) {}

    size_t Left() const { return mBytes.size() - mPosition; }
    // The caller compares the count with Left() first, as Parse does for the header and each
    // record.
    void Bytes(void* out, size_t count)
    {
        std::memcpy(out, mBytes.data() + mPosition, count);
        mPosition += count;
    }
    uint32_t U32()
    {
        uint32_t value = 0;
        // The lowest byte comes first: 10 02 00 00 in hex gives 0x210, which is 528. Going through
        // uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher ones.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(mBytes[mPosition++])) << (8 * i);
        return value;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    char16_t U16()
    {
        const auto low = static_cast<uint8_t>(mBytes[mPosition++]);
        const auto high = static_cast<uint8_t>(mBytes[mPosition++]);
        return static_cast<char16_t>(low | (high << 8));
    }
    std::string Take(size_t count)
    {
        std::string out = mBytes.substr(mPosition, count);
        mPosition += count;
        return out;
    }

private:
    const std::string& mBytes;
    size_t mPosition = 0;
};

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void PutI32(std::string& out, int32_t value)
{
    // The unsigned form has the same bits, so -1 is written as four 0xff bytes and I32 reads it
    // back as -1.
    PutU32(out, static_cast<uint32_t>(value));
}

} // namespace

void ZKProfileFile::Sign(ZKProfileHeader& header)
{
    std::memcpy(header.signature, EditionSignature(), sizeof(header.signature));
    header.version = kFormatVersion;
}

bool ZKProfileFile::Parse(const std::string& bytes, ZKProfileHeader& out, std::vector<ZKProfile>& profiles,
                          std::string& reason)
{
    ByteReader in(bytes);
    if (in.Left() < kHeaderBytes) {
        reason = "it is shorter than its header";
        return false;
    }
    // Filled apart from out, so a refused file leaves the caller's header untouched.
    ZKProfileHeader header;
    in.Bytes(header.signature, sizeof(header.signature));
    header.version = in.I32();
    header.musicVolume = in.I32();
    header.uiVolume = in.I32();
    header.gameVolume = in.I32();
    header.ambientVolume = in.I32();
    header.soundMasterVolume = in.I32();
    header.musicMasterVolume = in.I32();
    in.Bytes(&header.windowed, 1);
    in.Bytes(&header.mute, 1);
    in.Bytes(header.reserved, sizeof(header.reserved));
    header.currentProfile = in.I32();
    header.profileCount = in.I32();
    if (std::memcmp(header.signature, EditionSignature(), sizeof(header.signature)) != 0) {
        reason = "it belongs to another edition of the game";
        return false;
    }
    if (header.version != kFormatVersion) {
        reason = "it has format version " + std::to_string(header.version);
        return false;
    }
    out = header;
    // The count and the lengths come from the file: every record is checked against what is left.
    for (int32_t i = 0; i < header.profileCount; ++i) {
        // A bare header that announces 3 profiles stops here with 0 read. A huge count costs
        // nothing, as no room is set aside for it.
        if (in.Left() < kRecordFixedBytes) {
            reason = "it ends inside profile " + std::to_string(i + 1) + " of " + std::to_string(header.profileCount);
            break;
        }
        ZKProfile profile;
        for (char16_t& unit : profile.name)
            unit = in.U16();
        // A name that fills all 128 units loses its last one, so the array is terminated whatever
        // the file held.
        profile.name[ZKProfile::kNameUnits - 1] = u'\0';
        profile.reserved = in.I32();
        const uint32_t length = in.U32();
        if (length > in.Left()) {
            reason = "the data of profile " + std::to_string(i + 1) + " runs past its end";
            break;
        }
        profile.data = in.Take(length);
        profiles.push_back(std::move(profile));
    }
    // An earlier reason is kept, since bytes left after a break belong to the record that failed;
    // the caller must therefore pass reason in empty.
    if (header.profileCount < 0)
        reason = "it announces " + std::to_string(header.profileCount) + " profiles";
    else if (reason.empty() && in.Left() != 0)
        reason = "it holds more than its " + std::to_string(header.profileCount) + " profiles";
    out.profileCount = static_cast<int32_t>(profiles.size());
    return true;
}

std::string ZKProfileFile::Serialize(const ZKProfileHeader& header, const std::vector<ZKProfile>& profiles)
{
    std::string out;
    out.append(reinterpret_cast<const char*>(header.signature), sizeof(header.signature));
    for (const int32_t value : {header.version, header.musicVolume, header.uiVolume, header.gameVolume,
                                header.ambientVolume, header.soundMasterVolume, header.musicMasterVolume})
        PutI32(out, value);
    out += static_cast<char>(header.windowed);
    out += static_cast<char>(header.mute);
    out.append(reinterpret_cast<const char*>(header.reserved), sizeof(header.reserved));
    PutI32(out, header.currentProfile);
    // Taken from the list, not from header.profileCount, so the count matches the records that
    // follow.
    PutI32(out, static_cast<int32_t>(profiles.size()));
    for (const ZKProfile& profile : profiles) {
        for (const char16_t unit : profile.name) {
            out += static_cast<char>(unit & 0xff);
            out += static_cast<char>(unit >> 8);
        }
        PutI32(out, profile.reserved);
        PutU32(out, static_cast<uint32_t>(profile.data.size()));
        // With 10 bytes of data in a single profile the whole file is 56 + 264 + 10 = 330 bytes.
        out += profile.data;
    }
    return out;
}
