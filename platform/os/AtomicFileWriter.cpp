#include "platform/os/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace zk::os {

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without syncing the folder the rename itself may be lost in a power cut.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// The temporary file is the target's name, this suffix and mkostemp's random letters.
const char kTempSuffix[] = ".tmp-";
constexpr size_t kTempRandom = 6;

bool IsTemporaryOf(const std::string& entry, const std::string& targetName)
{
    const size_t prefix = targetName.size() + sizeof kTempSuffix - 1;
    if (entry.size() != prefix + kTempRandom || entry.compare(0, targetName.size(), targetName) != 0 ||
        entry.compare(targetName.size(), sizeof kTempSuffix - 1, kTempSuffix) != 0)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix), entry.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

} // namespace

void AtomicFileWriter::RemoveStaleTemporaries(const std::string& targetPath)
{
    const std::string folder = FolderOf(targetPath);
    const size_t slash = targetPath.rfind('/');
    const std::string targetName = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, targetName))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer holds its file locked while it lives; a lock that can be taken was left by a
        // writer that died (a killed save). The name must still be the file that was locked.
        struct stat locked {};
        struct stat named {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) &&
            lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

AtomicFileWriter::AtomicFileWriter(std::string targetPath) : mTargetPath(std::move(targetPath)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    Discard();
}

bool AtomicFileWriter::Open()
{
    Discard();
    RemoveStaleTemporaries(mTargetPath);
    // Another process clearing stale files may take a new file for a dead writer's in the moment
    // before it is locked; the name is then gone and a fresh file is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string pattern = mTargetPath + kTempSuffix + std::string(kTempRandom, 'X');
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat held {};
        struct stat named {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && stat(name.data(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            mFd = fd;
            mTempPath = name.data();
            fchmod(mFd, 0600);
            mFailed = false;
            return true;
        }
        close(fd);
    }
    return false;
}

bool AtomicFileWriter::Write(std::string_view bytes)
{
    if (mFd < 0 || mFailed)
        return false;
    while (!bytes.empty()) {
        const ssize_t written = write(mFd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            mFailed = true;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (mFd < 0 || mFailed) {
        Discard();
        return false;
    }
    // The file stays open, and so locked, until it has its final name: an unlocked temporary
    // file is a dead writer's to any other writer that starts.
    if (fsync(mFd) != 0 || rename(mTempPath.c_str(), mTargetPath.c_str()) != 0) {
        Discard();
        return false;
    }
    close(mFd);
    mFd = -1;
    mTempPath.clear();
    SyncFolder(FolderOf(mTargetPath));
    return true;
}

void AtomicFileWriter::Discard()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
    if (!mTempPath.empty())
        unlink(mTempPath.c_str());
    mTempPath.clear();
}

bool AtomicFileWriter::WriteFile(const std::string& targetPath, std::string_view bytes)
{
    AtomicFileWriter writer(targetPath);
    return writer.Open() && writer.Write(bytes) && writer.Commit();
}

} // namespace zk::os
