#include "platform/framework/PakArchive.h"

#include "platform/framework/PakInterface.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <limits>
#include <new>
#include <string>

namespace Sexy {

namespace {

std::string ErrorText(int code)
{
    zip_error_t details;
    zip_error_init_with_code(&details, code);
    std::string text = zip_error_strerror(&details);
    zip_error_fini(&details);
    return text;
}

// Deflate cannot expand one byte to more than 1032.
constexpr uint64_t kDeflateMaxRatio = 1032;
// The buffer grows with the data that really arrives, from this size on, so a size the directory
// declares falsely takes no more memory than the entry holds.
constexpr size_t kFirstPiece = size_t{64} << 10;

// Why the declared sizes cannot be true, or empty when they may be.
std::string CheckDeclaredSize(const zip_stat_t& info, uint64_t packBytes)
{
    if (!(info.valid & ZIP_STAT_SIZE))
        return "the pack directory gives no size";
    if (info.size > PakArchive::kMaxEntryBytes)
        return "declares " + std::to_string(info.size) + " bytes, over the limit of " +
               std::to_string(PakArchive::kMaxEntryBytes);
    if (!(info.valid & ZIP_STAT_COMP_SIZE) || !(info.valid & ZIP_STAT_COMP_METHOD))
        return std::string();
    if (info.comp_size > packBytes)
        return "declares " + std::to_string(info.comp_size) + " packed bytes in a pack of " +
               std::to_string(packBytes);
    const bool plain = !(info.valid & ZIP_STAT_ENCRYPTION_METHOD) || info.encryption_method == ZIP_EM_NONE;
    if (plain && info.comp_method == ZIP_CM_STORE && info.size != info.comp_size)
        return "stored entry declares " + std::to_string(info.size) + " bytes but holds " +
               std::to_string(info.comp_size);
    if (info.comp_method == ZIP_CM_DEFLATE && info.size / kDeflateMaxRatio > info.comp_size)
        return "declares " + std::to_string(info.size) + " bytes, more than " +
               std::to_string(info.comp_size) + " deflated bytes can hold";
    return std::string();
}

// Reads the open entry whole into `out`; the reason when it is not what the directory declares.
std::string ReadEntry(zip_file_t* file, size_t declared, std::vector<uint8_t>& out)
{
    size_t done = 0;
    while (done < declared) {
        if (done == out.size())
            out.resize(std::min(declared, std::max(kFirstPiece, out.size() * 2)));
        const zip_int64_t got = zip_fread(file, out.data() + done, out.size() - done);
        if (got < 0)
            return zip_file_strerror(file);
        if (got == 0)
            return "holds " + std::to_string(done) + " of the " + std::to_string(declared) + " bytes it declares";
        done += static_cast<size_t>(got);
    }
    // One more read meets the end, where the checksum is checked, or finds data beyond the size.
    uint8_t beyond = 0;
    const zip_int64_t more = zip_fread(file, &beyond, 1);
    if (more < 0)
        return zip_file_strerror(file);
    if (more > 0)
        return "holds more than the " + std::to_string(declared) + " bytes it declares";
    return std::string();
}

} // namespace

PakArchive::~PakArchive()
{
    if (mArchive)
        zip_discard(mArchive);
}

std::unique_ptr<PakArchive> PakArchive::Open(const std::string& path, std::string& reason)
{
    int error = 0;
    // No ZIP_CHECKCONS: it turns away archives that ordinary zip tools write (packs made by
    // libarchive among them). A truncated pack still fails here, for its directory is gone, and a
    // damaged entry fails when it is read.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        reason = ErrorText(error);
        return nullptr;
    }
    std::unique_ptr<PakArchive> pack(new PakArchive());
    pack->mPath = path;
    pack->mArchive = archive;
    struct stat file {};
    pack->mPackBytes = stat(path.c_str(), &file) == 0 ? static_cast<uint64_t>(file.st_size)
                                                      : std::numeric_limits<uint64_t>::max();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name || !*name || name[std::char_traits<char>::length(name) - 1] == '/')
            continue; // folders hold nothing to read
        // Within one pack the first entry of a folded name serves, as in the pack directory order.
        pack->mIndex.emplace(PakInterface::FoldName(name), static_cast<uint64_t>(i));
    }
    return pack;
}

bool PakArchive::Contains(const std::string& foldedName) const
{
    return mIndex.count(foldedName) != 0;
}

bool PakArchive::Read(const std::string& foldedName, std::vector<uint8_t>& out, std::string& reason) const
{
    out.clear();
    const auto found = mIndex.find(foldedName);
    if (found == mIndex.end()) {
        reason = "not in the pack";
        return false;
    }
    std::lock_guard<std::mutex> lock(mReadMutex);
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(mArchive, found->second, 0, &info) != 0) {
        reason = zip_strerror(mArchive);
        return false;
    }
    reason = CheckDeclaredSize(info, mPackBytes);
    if (!reason.empty())
        return false;
    zip_file_t* file = zip_fopen_index(mArchive, found->second, 0);
    if (!file) {
        reason = zip_strerror(mArchive);
        return false;
    }
    try {
        reason = ReadEntry(file, static_cast<size_t>(info.size), out);
    } catch (const std::bad_alloc&) {
        reason = "out of memory for " + std::to_string(info.size) + " bytes";
    }
    const int closed = zip_fclose(file);
    if (reason.empty() && closed != 0)
        reason = ErrorText(closed);
    // A damaged entry is reported as unreadable, never handed out cut.
    if (!reason.empty()) {
        out.clear();
        out.shrink_to_fit();
        return false;
    }
    return true;
}

} // namespace Sexy
