#include "platform/framework/PakArchive.h"

#include "platform/framework/PakInterface.h"

#include <zip.h>

#include <limits>

namespace Sexy {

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
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        reason = zip_error_strerror(&details);
        zip_error_fini(&details);
        return nullptr;
    }
    std::unique_ptr<PakArchive> pack(new PakArchive());
    pack->mPath = path;
    pack->mArchive = archive;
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

bool PakArchive::Read(const std::string& foldedName, std::vector<uint8_t>& out) const
{
    const auto found = mIndex.find(foldedName);
    if (found == mIndex.end())
        return false;
    std::lock_guard<std::mutex> lock(mReadMutex);
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(mArchive, found->second, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
        return false;
    if (info.size > std::numeric_limits<size_t>::max() / 2)
        return false;
    zip_file_t* file = zip_fopen_index(mArchive, found->second, 0);
    if (!file)
        return false;
    out.resize(static_cast<size_t>(info.size));
    size_t done = 0;
    while (done < out.size()) {
        const zip_int64_t got = zip_fread(file, out.data() + done, out.size() - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    // A damaged entry (bad checksum, short data) is reported as unreadable, not handed out cut.
    const bool whole = done == out.size() && zip_fclose(file) == 0;
    if (!whole)
        out.clear();
    return whole;
}

} // namespace Sexy
