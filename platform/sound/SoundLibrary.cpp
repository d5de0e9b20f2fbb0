/*
 * These calls validate their arguments and pass them on to one mixer, which holds samples and
 * channels, and one worker, which runs timed callbacks. Both are created on first use and shared
 * by all threads. A load copies the installed callbacks, reads the file into a temporary buffer
 * and gives the bytes to the mixer to decode. SQUALL_Init opens the mixer before it starts the
 * worker, and SQUALL_Free goes the other way round, so the output stays open until the last
 * callback has returned.
 */
#include "platform/sound/SoundLibrary.h"

#include "platform/os/DebugOutput.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundWorker.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

struct FileCallbacks {
    SquallOpenFn open = nullptr;
    SquallSeekFn seek = nullptr;
    SquallReadFn read = nullptr;
    SquallCloseFn close = nullptr;
    SquallAllocFn allocate = nullptr;
    SquallFreeFn free = nullptr;
};

// The library's state lives for the whole process; a worker thread still running at exit is
// joined by the worker's destructor.
zk::sound::SoundMixer& Mixer()
{
    static zk::sound::SoundMixer mixer;
    return mixer;
}

zk::sound::SoundWorker& Worker()
{
    static zk::sound::SoundWorker worker;
    return worker;
}

std::mutex gCallbackMutex;
FileCallbacks gCallbacks;

// Gives a copy, so a load uses one consistent set from start to end and no lock is held while the
// callbacks run. Installing other callbacks during a load affects the next one.
FileCallbacks Callbacks()
{
    std::lock_guard<std::mutex> lock(gCallbackMutex);
    return gCallbacks;
}

// A buffer from the memory callbacks (or the C library), freed the same way.
class FileBuffer {
public:
    // The callbacks are kept by value: the memory goes back through the set that was in force when
    // it was allocated, even if another has been installed since. Size 0 and a failed allocation
    // both leave Bytes() null.
    FileBuffer(const FileCallbacks& callbacks, uint32_t size) : mCallbacks(callbacks)
    {
        mBytes = static_cast<uint8_t*>(size == 0 ? nullptr : callbacks.allocate ? callbacks.allocate(size) : std::malloc(size));
    }
    ~FileBuffer()
    {
        if (mBytes == nullptr)
            return;
        if (mCallbacks.free)
            mCallbacks.free(mBytes);
        else
            std::free(mBytes);
    }
    // A copy would free the same memory twice.
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    uint8_t* Bytes() const { return mBytes; }

private:
    FileCallbacks mCallbacks;
    uint8_t* mBytes = nullptr;
};

// Reads the whole file through the file callbacks into the buffer and decodes it.
int32_t LoadThroughCallbacks(const char* path)
{
    const FileCallbacks callbacks = Callbacks();
    if (!callbacks.open || !callbacks.seek || !callbacks.read || !callbacks.close) {
        zk::os::DebugOutput(std::string("Cannot load sound '") + path + "': no file access\n");
        return 0;
    }
    const int32_t handle = callbacks.open(path);
    if (handle < 0) {
        zk::os::DebugOutput(std::string("Cannot open sound file '") + path + "'\n");
        return 0;
    }
    // The position at the end of the file is its size; the second seek returns to the start for
    // reading.
    const int32_t size = callbacks.seek(handle, 0, SEEK_END);
    callbacks.seek(handle, 0, SEEK_SET);
    int32_t sample = 0;
    if (size > 0) {
        // The buffer lives only in this block: the mixer keeps its own decoded samples, so the
        // file's bytes are freed before the handle is closed.
        FileBuffer buffer(callbacks, static_cast<uint32_t>(size));
        int32_t done = 0;
        // A read may give less than was asked. With 10000 bytes and a first read of 4096, the next
        // asks for 5904 at offset 4096. A null buffer skips the loop, leaves done at 0 and ends in
        // the read error below.
        while (buffer.Bytes() != nullptr && done < size) {
            const int32_t got = callbacks.read(handle, buffer.Bytes() + done, size - done);
            if (got <= 0)
                break;
            done += got;
        }
        // Only a complete file is decoded; an early end or a read error leaves sample at 0.
        if (done == size)
            sample = Mixer().LoadSample(buffer.Bytes(), static_cast<size_t>(size), path);
        else
            zk::os::DebugOutput(std::string("Cannot read sound file '") + path + "'\n");
    } else {
        zk::os::DebugOutput(std::string("Sound file '") + path + "' is empty\n");
    }
    callbacks.close(handle);
    return sample;
}

} // namespace

int32_t SQUALL_GetNumDevice()
{
    return zk::sound::SoundMixer::CountDevices();
}

int32_t SQUALL_Init(const SquallInitParams* params)
{
    const SquallInitParams defaults;
    // A null block means the defaults: 44100 Hz, 16 bits and 32 mixer channels.
    const SquallInitParams& p = params ? *params : defaults;
    if (!Mixer().Open(p.sampleRate, p.bitsPerSample, p.channels))
        return -1;
    Worker().Start();
    return 0;
}

int32_t SQUALL_SetSpeakerMode(int32_t)
{
    return 0;
}

int32_t SQUALL_SetFileCallbacks(SquallOpenFn open, SquallSeekFn seek, SquallReadFn read, SquallCloseFn close)
{
    std::lock_guard<std::mutex> lock(gCallbackMutex);
    gCallbacks.open = open;
    gCallbacks.seek = seek;
    gCallbacks.read = read;
    gCallbacks.close = close;
    return 0;
}

int32_t SQUALL_SetMemoryCallbacks(SquallAllocFn allocate, SquallFreeFn free)
{
    std::lock_guard<std::mutex> lock(gCallbackMutex);
    gCallbacks.allocate = allocate;
    gCallbacks.free = free;
    return 0;
}

int32_t SQUALL_Sample_LoadFile(const char* path, int32_t, const SquallSampleDefaults*)
{
    // Checked first to spare reading a file that could not be kept. The mixer checks again,
    // because the output may close during the read.
    if (path == nullptr || !Mixer().IsOpen())
        return 0;
    return LoadThroughCallbacks(path);
}

int32_t SQUALL_Sample_Unload(int32_t sample)
{
    Mixer().UnloadSample(sample);
    return 0;
}

int32_t SQUALL_Sample_PlayEx(int32_t sample, int32_t loop, int32_t group, int32_t start, int32_t, int32_t volume,
                             int32_t, int32_t pan)
{
    return Mixer().Play(sample, loop != 0, group, start != 0, volume, pan);
}

int32_t SQUALL_Channel_SetPan(int32_t channel, int32_t pan)
{
    Mixer().SetPan(channel, pan);
    return 0;
}

int32_t SQUALL_Channel_SetVolume(int32_t channel, int32_t volume)
{
    Mixer().SetVolume(channel, volume);
    return 0;
}

int32_t SQUALL_Channel_SetWorker(int32_t channel, SquallWorkerFn callback, void* user, uint32_t periodMs)
{
    // Only ids the library gave out carry workers.
    if (channel <= 0)
        return -1;
    // The channel is not looked up, so an id that has already ended is accepted too. With a null
    // callback this can block until a running callback of the channel returns.
    Worker().Set(channel, callback, user, periodMs);
    return 0;
}

int32_t SQUALL_Channel_Status(int32_t channel)
{
    return Mixer().Status(channel);
}

int32_t SQUALL_Channel_Pause(int32_t channel, int32_t pause)
{
    Mixer().PauseChannel(channel, pause != 0);
    return 0;
}

int32_t SQUALL_Channel_Stop(int32_t channel)
{
    Mixer().StopChannel(channel);
    return 0;
}

int32_t SQUALL_ChannelGroup_SetVolume(int32_t group, int32_t volume)
{
    Mixer().SetGroupVolume(group, volume);
    return 0;
}

int32_t SQUALL_Pause(int32_t pause)
{
    Mixer().PauseAll(pause != 0);
    return 0;
}

void SQUALL_Stop()
{
    Mixer().StopAll();
}

void SQUALL_Free()
{
    // The worker goes first: a callback still running may call the mixer, and joining the thread
    // ensures that it has finished before the samples are freed.
    Worker().Stop();
    Mixer().Close();
}

namespace zk::sound {

void UseManualWorkerClock(bool manual)
{
    Worker().UseManualClock(manual);
}

void AdvanceWorkerClock(uint32_t ms)
{
    Worker().Advance(ms);
}

int32_t ChannelVolume(int32_t channel)
{
    return Mixer().Volume(channel);
}

} // namespace zk::sound
