/*
 * Brings the SQUALL sound library up and down and feeds it files from the game's packs. InitSound
 * starts the library, publishes the outcome in gSoundReady and installs the callbacks above it,
 * through which the library opens, reads, seeks and closes files and gets its memory. An open file
 * is known to the library by a number that gFiles maps back to the pack file. The destructor
 * clears the flag and shuts the library down.
 */
#include "engine/media/ZKSoundDevice.h"

#include "engine/core/DebugLog.h"
#include "platform/framework/PakInterface.h"
#include "platform/sound/SoundLibrary.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <new>

ZKSoundDevice* gSoundDevice = nullptr;
std::atomic<bool> gSoundReady{false};

namespace {

// The library names its open files by small integers; a pointer does not fit in one.
std::mutex gFilesMutex;
std::map<int32_t, Sexy::PFILE*> gFiles;
// Counts up before use, so the first file gets 1; a closed file's number is not handed out again.
int32_t gLastFileHandle = 0;

Sexy::PFILE* FileOf(int32_t handle)
{
    std::lock_guard<std::mutex> lock(gFilesMutex);
    const auto found = gFiles.find(handle);
    return found == gFiles.end() ? nullptr : found->second;
}

int32_t OpenSoundFile(const char* name)
{
    Sexy::PakInterface* packs = Sexy::gPakInterface;
    Sexy::PFILE* file = packs ? packs->FOpen(name, "rb") : nullptr;
    if (file == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(gFilesMutex);
    const int32_t handle = ++gLastFileHandle;
    gFiles[handle] = file;
    return handle;
}

int32_t ReadSoundFile(int32_t handle, void* buffer, int32_t size)
{
    Sexy::PFILE* file = FileOf(handle);
    if (file == nullptr || size <= 0)
        return 0;
    // With an element size of 1 the count is in bytes.
    return static_cast<int32_t>(Sexy::gPakInterface->FRead(buffer, 1, static_cast<size_t>(size), file));
}

int32_t SeekSoundFile(int32_t handle, int32_t offset, int32_t origin)
{
    Sexy::PFILE* file = FileOf(handle);
    if (file == nullptr)
        return -1;
    Sexy::gPakInterface->FSeek(file, offset, origin);
    // The answer is the new position in the file, not FSeek's result.
    return static_cast<int32_t>(Sexy::gPakInterface->FTell(file));
}

void CloseSoundFile(int32_t handle)
{
    Sexy::PFILE* file = nullptr;
    {
        std::lock_guard<std::mutex> lock(gFilesMutex);
        const auto found = gFiles.find(handle);
        if (found == gFiles.end())
            return;
        file = found->second;
        // Taken out under the lock before closing, so a second close of the same handle finds
        // nothing and returns.
        gFiles.erase(found);
    }
    Sexy::gPakInterface->FClose(file);
}

void* AllocateSoundMemory(uint32_t size)
{
    // A failed allocation gives the library null rather than an exception thrown through it.
    return size == 0 ? nullptr : new (std::nothrow) uint8_t[size];
}

void FreeSoundMemory(void* pointer)
{
    delete[] static_cast<uint8_t*>(pointer);
}

} // namespace

ZKSoundDevice::ZKSoundDevice()
{
    gSoundReady = false;
}

ZKSoundDevice::~ZKSoundDevice()
{
    // The exchange lets the shutdown run once, and not at all when the library never started.
    if (!gSoundReady.exchange(false))
        return;
    SQUALL_Stop();
    SQUALL_Free();
}

void InitSound(void* window)
{
    SquallInitParams params;
    params.window = window;
    params.device = 0;
    params.sampleRate = 44100;
    params.bitsPerSample = 16;
    params.channels = 32;
    params.useHardware2D = 1;
    params.useHardware3D = 1;
    params.algorithm3D = 0;
    params.bufferSize = 500;
    params.listenerMode = 0;
    if (SQUALL_GetNumDevice() == 0) {
        gSoundReady = false;
        LogDebug("No sound device: the game runs silent\n");
        return;
    }
    // A negative result leaves the flag false and the callbacks uninstalled.
    gSoundReady = SQUALL_Init(&params) >= 0;
    if (!gSoundReady)
        return;
    SQUALL_SetSpeakerMode(3);
    SQUALL_SetFileCallbacks(OpenSoundFile, SeekSoundFile, ReadSoundFile, CloseSoundFile);
    SQUALL_SetMemoryCallbacks(AllocateSoundMemory, FreeSoundMemory);
}

void PauseAllSound(bool pause)
{
    if (gSoundReady)
        SQUALL_Pause(pause ? 1 : 0);
}
