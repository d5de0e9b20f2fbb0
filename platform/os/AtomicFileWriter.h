#pragma once
// Writes a file so that a crash or a failed write never leaves a broken one: the bytes go to a
// temporary file beside the target ("<target>.tmp-" and six random letters), which is flushed,
// synced and renamed over the target only on Commit. Until then (and if Commit fails) the old
// file stays whole. The temporary file is locked while its writer lives, so the files that killed
// writers left behind are told apart and removed when the next write of the target starts.
#include <cstddef>
#include <string>
#include <string_view>

namespace zk::os {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string targetPath);
    // Drops the temporary file when Commit was not reached: the target is left as it was.
    virtual ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Removes stale temporary files of the target, then creates its own; false when the folder
    // is not writable.
    virtual bool Open();
    virtual bool Write(std::string_view bytes);
    // Flushes, syncs, renames over the target and syncs the folder. False leaves the target untouched.
    virtual bool Commit();

    const std::string& TargetPath() const { return mTargetPath; }
    const std::string& TempPath() const { return mTempPath; }

    // The whole job in one call.
    static bool WriteFile(const std::string& targetPath, std::string_view bytes);

    // Removes the target's temporary files that no living writer holds.
    static void RemoveStaleTemporaries(const std::string& targetPath);

private:
    void Discard();

    std::string mTargetPath;
    std::string mTempPath;
    int mFd = -1;
    bool mFailed = false;
};

} // namespace zk::os
