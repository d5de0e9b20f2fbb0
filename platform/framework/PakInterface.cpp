/*
 * Serves file contents by name, trying the added packs from newest to oldest and then the disk.
 * Pack lookups use the folded form of a name, while the disk is tried with the name as written
 * before a caseless search of its folders. The C-like calls work on a PFILE, an in-memory copy
 * that FOpen fills through ReadWholeFile, so reading and seeking touch neither pack nor disk
 * again. The pack list is shared between threads: adding takes mPacksMutex exclusively, lookups
 * take it shared.
 */
#include "platform/framework/PakInterface.h"

#include "platform/framework/PakArchive.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace Sexy {

PakInterface* gPakInterface = nullptr;

struct PFILE {
    std::vector<uint8_t> data;
    // Stays between 0 and data.size(), since FSeek refuses targets outside and FRead advances by
    // what it copied; the unsigned subtraction in FRead relies on this.
    size_t position = 0;
    bool atEnd = false;
};

namespace {

char FoldChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The entries of `folder` whose names match `part` without regard to ASCII case.
std::vector<std::string> FindCaseless(const std::string& folder, const std::string& part)
{
    std::vector<std::string> matches;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return matches;
    const std::string wanted = PakInterface::FoldName(part);
    while (const dirent* entry = readdir(dir)) {
        if (PakInterface::FoldName(entry->d_name) == wanted)
            matches.emplace_back(entry->d_name);
    }
    closedir(dir);
    return matches;
}

std::vector<std::string> SplitPath(const std::string& relative)
{
    std::vector<std::string> parts;
    std::string part;
    // The added slash flushes the last part: "cfg//./ui.xml" gives "cfg" and "ui.xml".
    for (const char c : relative + "/") {
        if (c != '/') {
            part += c;
            continue;
        }
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    return parts;
}

// Walks the parts below `folder`, trying every caseless match of each part ("Cfg" and "cfg"
// may both exist, only one holding the file).
std::string ResolveCaseless(const std::string& folder, const std::vector<std::string>& parts, size_t index)
{
    const std::string here = folder.empty() ? "/" : folder;
    if (index == parts.size())
        return IsRegularFile(here) ? here : std::string();
    if (parts[index] == "..")
        return ResolveCaseless(folder + "/..", parts, index + 1);
    for (const std::string& match : FindCaseless(here, parts[index])) {
        const std::string found = ResolveCaseless(folder + "/" + match, parts, index + 1);
        if (!found.empty())
            return found;
    }
    return std::string();
}

bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& out)
{
    if (path.empty() || !IsRegularFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

bool ReadGameFile(const std::string& name, std::vector<uint8_t>& out)
{
    if (gPakInterface)
        return gPakInterface->ReadWholeFile(name, out);
    // Without a pack reader there is no base folder and no caseless search: a relative name counts
    // from the working directory.
    std::string diskPath = name;
    std::replace(diskPath.begin(), diskPath.end(), '\\', '/');
    return ReadDiskFile(diskPath, out);
}

PakInterface::PakInterface(const std::string& baseFolder)
    : mBaseFolder(baseFolder.empty() ? zk::os::ExecutableFolder() : baseFolder)
{
    if (!gPakInterface)
        gPakInterface = this;
}

PakInterface::~PakInterface()
{
    // A reader made while another was registered never took the pointer, so only the registered
    // one may clear it. Others still alive do not take its place.
    if (gPakInterface == this)
        gPakInterface = nullptr;
}

std::string PakInterface::FoldName(const std::string& name)
{
    std::string folded;
    folded.reserve(name.size());
    for (const char c : name) {
        const char f = c == '\\' ? '/' : FoldChar(c);
        // Skipping a slash at the start as well makes "/cfg" and "cfg" one key.
        if (f == '/' && (folded.empty() || folded.back() == '/'))
            continue;
        folded += f;
        // A lone "." part is cut once its slash arrives: "cfg/./ui.xml" grows to "cfg/./" and
        // shrinks back to "cfg/". The test of the character before it keeps "../" and names such
        // as "a./" whole.
        if (folded.size() >= 2 && folded.compare(folded.size() - 2, 2, "./") == 0 &&
            (folded.size() == 2 || folded[folded.size() - 3] == '/'))
            folded.resize(folded.size() - 2);
    }
    return folded;
}

bool PakInterface::AddPakFile(const std::string& fileName)
{
    const std::string path = !fileName.empty() && fileName[0] == '/' ? fileName : mBaseFolder + "/" + fileName;
    std::string reason;
    // Opened and indexed before the lock is taken, so readers wait only for the append.
    std::unique_ptr<PakArchive> pack = PakArchive::Open(path, reason);
    if (!pack) {
        zk::os::DebugOutput("Pack skipped: " + path + " (" + reason + ")\n");
        return false;
    }
    std::unique_lock<std::shared_mutex> lock(mPacksMutex);
    mPacks.push_back(std::move(pack));
    return true;
}

std::string PakInterface::DiskPath(const std::string& name) const
{
    std::string relative;
    for (const char c : name)
        relative += c == '\\' ? '/' : c;
    const bool absolute = !relative.empty() && relative[0] == '/';
    const std::string exact = absolute ? relative : mBaseFolder + "/" + relative;
    if (IsRegularFile(exact))
        return exact;
    // Data written on a case-blind system names files in any case.
    return ResolveCaseless(absolute ? std::string() : mBaseFolder, SplitPath(relative), 0);
}

bool PakInterface::ReadWholeFile(const std::string& name, std::vector<uint8_t>& out) const
{
    out.clear();
    const std::string folded = FoldName(name);
    {
        // Held through extraction too, so adding a pack waits for reads in progress; the disk read
        // below runs without it.
        std::shared_lock<std::shared_mutex> lock(mPacksMutex);
        // A copy that cannot be read does not hide one in an earlier pack or on disk.
        for (auto pack = mPacks.rbegin(); pack != mPacks.rend(); ++pack) {
            if (!(*pack)->Contains(folded))
                continue;
            std::string reason;
            if ((*pack)->Read(folded, out, reason))
                return true;
            zk::os::DebugOutput("Cannot read '" + name + "' from " + (*pack)->Path() + ": " + reason + "\n");
        }
    }
    return ReadDiskFile(DiskPath(name), out);
}

bool PakInterface::FileExists(const std::string& name) const
{
    const std::string folded = FoldName(name);
    {
        std::shared_lock<std::shared_mutex> lock(mPacksMutex);
        for (const auto& pack : mPacks) {
            // Asks the index only, so an entry counts as existing even when its data cannot be
            // read.
            if (pack->Contains(folded))
                return true;
        }
    }
    return !DiskPath(name).empty();
}

PFILE* PakInterface::FOpen(const char* name, const char* mode) const
{
    if (!name || !mode || (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0))
        return nullptr;
    auto file = std::make_unique<PFILE>();
    // The whole file is loaded here. On failure the unique_ptr frees the PFILE; on success the
    // caller owns it until FClose.
    if (!ReadWholeFile(name, file->data))
        return nullptr;
    return file.release();
}

int PakInterface::FClose(PFILE* file) const
{
    if (!file)
        return EOF;
    delete file;
    return 0;
}

size_t PakInterface::FRead(void* buffer, size_t size, size_t count, PFILE* file) const
{
    if (!file || !buffer || size == 0 || count == 0)
        return 0;
    const size_t left = file->data.size() - file->position;
    // Whole items only: with 10 bytes left, size 4 and count 3, two items are copied, the position
    // moves by 8, the last 2 bytes stay unread and the end flag is set. Dividing avoids the
    // overflow that size * count could bring.
    const size_t items = std::min(count, left / size);
    if (items > 0) // an empty file has no data pointer to copy from
        std::memcpy(buffer, file->data.data() + file->position, items * size);
    file->position += items * size;
    if (items < count)
        file->atEnd = true;
    return items;
}

int PakInterface::FSeek(PFILE* file, long offset, int whence) const
{
    if (!file)
        return -1;
    long base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<long>(file->position);
    else if (whence == SEEK_END)
        base = static_cast<long>(file->data.size());
    else if (whence != SEEK_SET)
        return -1;
    // The base is never negative, so only a sum above LONG_MAX can overflow; a negative offset
    // cannot.
    if (offset > LONG_MAX - base)
        return -1;
    const long target = base + offset;
    if (target < 0 || static_cast<size_t>(target) > file->data.size())
        return -1;
    file->position = static_cast<size_t>(target);
    file->atEnd = false;
    return 0;
}

long PakInterface::FTell(PFILE* file) const
{
    return file ? static_cast<long>(file->position) : -1;
}

int PakInterface::FEof(PFILE* file) const
{
    // As in C, the flag comes from a read that falls short, not from arriving at the end: reading
    // exactly the last byte leaves it 0.
    return file && file->atEnd ? 1 : 0;
}

} // namespace Sexy
