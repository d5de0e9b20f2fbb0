#pragma once
// The pack reader: files come from the packs ("data.pak", "loc.pak", "mod.pak": ZIP archives),
// the pack added last winning, and else from the disk below the base folder (the executable's
// folder). Names are looked up with "\" and "/" alike and without regard to ASCII case, so the
// engine keeps its paths as the data writes them ("cfg\ui.xml"). Reads may come from any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Sexy {

class PakArchive;
struct PFILE;

class PakInterface {
public:
    // The first pack reader made becomes gPakInterface. An empty base folder means the
    // executable's folder.
    explicit PakInterface(const std::string& baseFolder = std::string());
    virtual ~PakInterface();

    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Adds a pack (relative names are taken from the base folder). A missing, truncated or
    // non-ZIP pack is skipped with one diagnostic line and false.
    virtual bool AddPakFile(const std::string& fileName);

    // The whole file, from the packs or the disk; false when it is nowhere.
    virtual bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out) const;
    virtual bool FileExists(const std::string& name) const;

    // The C-library-like file calls. Modes "r" and "rb" only: the pack layer never writes.
    PFILE* FOpen(const char* name, const char* mode) const;
    int FClose(PFILE* file) const;
    size_t FRead(void* buffer, size_t size, size_t count, PFILE* file) const;
    // whence is SEEK_SET, SEEK_CUR or SEEK_END; 0 on success, -1 on failure.
    int FSeek(PFILE* file, long offset, int whence) const;
    long FTell(PFILE* file) const;
    int FEof(PFILE* file) const;

    const std::string& BaseFolder() const { return mBaseFolder; }

    // The lookup key of a name: "\" made "/", ASCII letters lower case, "./" and doubled
    // separators dropped.
    static std::string FoldName(const std::string& name);

private:
    std::string DiskPath(const std::string& name) const;

    std::string mBaseFolder;
    mutable std::shared_mutex mPacksMutex;
    std::vector<std::unique_ptr<PakArchive>> mPacks; // in the order added
};

// The one pack reader of the process, for code that cannot reach the application (image
// loader, sound); null before the application has made it.
extern PakInterface* gPakInterface;

// A whole file through gPakInterface; before the application has made its pack reader (tools,
// tests), the name is read from disk as written, with "\" taken as "/".
bool ReadGameFile(const std::string& name, std::vector<uint8_t>& out);

} // namespace Sexy
