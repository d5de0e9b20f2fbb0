#pragma once
// One declared music stream: its file and, while any channel plays it, its sample.
#include <cstdint>
#include <string>

class ZKMusicManager;

class ZKMusicStream {
public:
    ZKMusicStream(ZKMusicManager* manager, const std::string& name, const std::string& path);
    virtual ~ZKMusicStream() = default;

    ZKMusicStream(const ZKMusicStream&) = delete;
    ZKMusicStream& operator=(const ZKMusicStream&) = delete;

    // Starts a channel of this stream, silent and fading in, as the current music, for the
    // manager's change of music numbered `change`. Nothing starts when a later change came in
    // while the file loaded.
    void Play(uint32_t change);

    const std::string mName;
    const std::string mPath;
    // Guarded by the manager's lock.
    int32_t mSampleId = 0;
    int32_t mUseCount = 0;

private:
    // Loads the sample outside the lock: a file can take long to decode.
    void EnsureLoaded();

    ZKMusicManager* const mManager;
};
