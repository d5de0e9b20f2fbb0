// The pack reader: the input is a pack, added to a fresh reader, its entries listed (libzip's own
// directory, names as stored), then each opened, read whole and read again by pieces around seeks,
// as the file calls of the loaders and the sound library use them.
#include "fuzz/support/FuzzSupport.h"
#include "platform/framework/PakInterface.h"

#include <zip.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceDiagnostics();
    return 0;
}

namespace {

std::vector<std::string> ListEntries(const std::string& path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && names.size() < 16; ++i) {
        if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            names.emplace_back(name);
    }
    zip_close(archive);
    return names;
}

void ReadByPieces(const Sexy::PakInterface& packs, const std::string& name)
{
    Sexy::PFILE* file = packs.FOpen(name.c_str(), "rb");
    if (!file)
        return;
    char buffer[64];
    packs.FRead(buffer, 1, sizeof buffer, file);
    packs.FSeek(file, 0, SEEK_END);
    const long end = packs.FTell(file);
    packs.FSeek(file, end / 2, SEEK_SET);
    packs.FRead(buffer, 3, 7, file);
    packs.FSeek(file, -5, SEEK_CUR);
    packs.FRead(buffer, 1, sizeof buffer, file);
    packs.FEof(file);
    packs.FSeek(file, end + 10, SEEK_SET);
    packs.FRead(buffer, 1, 1, file);
    packs.FSeek(file, -1, SEEK_SET);
    packs.FClose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratchFile("fuzz.pak", data, size);
    Sexy::PakInterface packs(fuzz::ScratchFolder() + "/none");
    if (!packs.AddPakFile(path))
        return 0;
    std::vector<uint8_t> whole;
    for (const std::string& name : ListEntries(path)) {
        packs.FileExists(name);
        packs.ReadWholeFile(name, whole);
        ReadByPieces(packs, name);
    }
    packs.ReadWholeFile("cfg\\ui.xml", whole);
    return 0;
}
