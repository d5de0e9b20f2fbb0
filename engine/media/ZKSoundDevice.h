#pragma once
// The start and stop of the sound library. Every sound and music operation that reaches the
// library does nothing while gSoundReady is false: without an output device the game runs silent.
#include <atomic>

class ZKSoundDevice {
public:
    ZKSoundDevice();
    // Stops and frees the library when it had started.
    virtual ~ZKSoundDevice();

    ZKSoundDevice(const ZKSoundDevice&) = delete;
    ZKSoundDevice& operator=(const ZKSoundDevice&) = delete;
};

// The engine's device, created and deleted by the engine.
extern ZKSoundDevice* gSoundDevice;
// True once the library has started.
extern std::atomic<bool> gSoundReady;

// Starts the library on the default output and hands it the pack layer for its files; called
// once, on the main thread, by the engine's initialisation. The window is not needed here.
void InitSound(void* window);
// Pauses (true) or resumes (false) all output; each channel's own pause stays as it was.
void PauseAllSound(bool pause);
