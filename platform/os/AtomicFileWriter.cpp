#include "platform/os/AtomicFileWriter.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

AtomicFileWriter::AtomicFileWriter(std::string targetPath) : mTargetPath(std::move(targetPath)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    Discard();
}

bool AtomicFileWriter::Open()
{
    Discard();
    std::vector<char> name(mTargetPath.begin(), mTargetPath.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    mFd = mkostemp(name.data(), O_CLOEXEC);
    if (mFd < 0)
        return false;
    mTempPath = name.data();
    fchmod(mFd, 0600);
    mFailed = false;
    return true;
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
    const bool synced = fsync(mFd) == 0;
    const bool closed = close(mFd) == 0;
    mFd = -1;
    if (!synced || !closed || rename(mTempPath.c_str(), mTargetPath.c_str()) != 0) {
        Discard();
        return false;
    }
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
