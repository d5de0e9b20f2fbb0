#pragma once
// One ZIP pack held open by the pack reader, with its case-folded name index. Extraction is
// serialised per pack because a libzip archive may not be read by two threads at once.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct zip;

namespace Sexy {

class PakArchive {
public:
    virtual ~PakArchive();

    // Opens and indexes the pack; null with a reason when it is missing or unreadable.
    static std::unique_ptr<PakArchive> Open(const std::string& path, std::string& reason);

    bool Contains(const std::string& foldedName) const;
    // The entry's bytes. An entry that cannot be read whole (damaged, cut, declaring more than
    // the limit or than the pack can hold, packed with a method or a password libzip cannot
    // handle here) gives false, no bytes and the reason.
    bool Read(const std::string& foldedName, std::vector<uint8_t>& out, std::string& reason) const;

    // No entry is read beyond this size, whatever the pack directory declares.
    static constexpr uint64_t kMaxEntryBytes = uint64_t{256} << 20;

    const std::string& Path() const { return mPath; }

private:
    PakArchive() = default;

    std::string mPath;
    zip* mArchive = nullptr;
    uint64_t mPackBytes = 0; // the pack file's size, which bounds what an entry can hold
    std::map<std::string, uint64_t> mIndex; // folded name -> entry number
    mutable std::mutex mReadMutex;
};

} // namespace Sexy
