#pragma once
// Background music: the named streams of "cfg\cfg.xml" ("music/stream"). One stream is current;
// changing it cross-fades: the playing music fades out over a second while the new stream fades
// in over half a second, each on its own channel. A stream's file is loaded on its first play and
// unloaded when the last channel playing it has faded out. Scripts call in from any thread and
// the fades run on the sound library's thread; mLock guards the channels with their fade levels,
// the current stream's name and the streams' samples. No other lock of the engine is ever taken while it is held.
#include "engine/core/ZKSpinLock.h"
#include "platform/xml/Node.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class ZKMusicChannel;
class ZKMusicStream;

class ZKMusicManager {
public:
    // Becomes gMusicManager.
    ZKMusicManager();
    // Takes every fade off the library's thread, then stops and deletes every channel.
    virtual ~ZKMusicManager();

    ZKMusicManager(const ZKMusicManager&) = delete;
    ZKMusicManager& operator=(const ZKMusicManager&) = delete;

    // Declares the streams in document order; a declaration without "name" or "path", or with a
    // name declared already, ends the reading (false). The streams read before stay declared.
    bool LoadFromXml(const Dom::Node& root);

    // Changes the music to the named stream. Asking again for the current name does nothing; a
    // name that no stream has fades the music out and plays nothing.
    void Play(const std::string& name);
    // Pause or resume the current stream's channel.
    void Pause();
    void Resume();
    // 0 to 100; the music playing now takes it at once, a fading channel at its place in its
    // fade, and the fades from now on go on at it.
    void SetVolume(int32_t volume);

    int32_t GetVolume() const { return mVolume.load(); }
    std::string GetCurrentName();
    // The channels playing or fading (the current one among them).
    size_t GetChannelCount();
    // The library's channel of the current stream; 0 when there is none.
    int32_t GetCurrentChannelId();
    const ZKMusicStream* GetStream(const std::string& name) const;

private:
    friend class ZKMusicChannel;
    friend class ZKMusicStream;

    void FadeOutCurrent();
    // The end of a channel's fade-out, on the library's thread; the caller holds the lock.
    void EndChannel(ZKMusicChannel* channel);

    std::atomic<int32_t> mVolume{100};
    std::string mCurrentName;
    // Counts the changes of music, so that a stream whose file loaded too late starts nothing.
    uint32_t mChange = 0;
    std::map<std::string, ZKMusicStream*> mStreams;
    ZKSpinLock mLock;
    std::set<ZKMusicChannel*> mChannels;
    ZKMusicChannel* mCurrentChannel = nullptr;
};

// The engine's music manager while it lives.
extern ZKMusicManager* gMusicManager;
