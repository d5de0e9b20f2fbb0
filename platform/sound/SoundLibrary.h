#pragma once
// The sound library: samples loaded whole into memory and played on 32 mixer channels, with
// periodic worker callbacks for fades. Its calls keep the library's own names; the engine talks
// to nothing else for sound.
//
// Contracts every caller may rely on:
// - Every call is safe from any thread, also before SQUALL_Init and after SQUALL_Free.
// - Channel ids are unique for the whole run and never reused. A play that could not start
//   (unknown sample, every mixer channel busy) still gets an id; that id reports 0 at once.
// - SQUALL_Channel_Status is 0 for unknown, finished and stopped ids, 1 while the channel plays
//   and 2 while it is paused (on its own or with all output).
// - Worker callbacks run one at a time on the library's one worker thread, the first one period
//   after installation, until removed; they keep running after their channel has ended. A
//   callback may remove its own worker, stop its channel and free its user data. Removing a
//   worker from another thread waits until a callback of that channel that is running has
//   returned, so the remover must not hold a lock that the callback takes.
// - SQUALL_Pause pauses all output and keeps each channel's own pause: resuming all output leaves
//   a channel that was paused on its own paused.
// - SQUALL_ChannelGroup_SetVolume sets the volume of the group's channels that are playing now;
//   channels started later play at the volume their play asks for.
#include <cstdint>

// The start-up block of SQUALL_Init.
struct SquallInitParams {
    void* window = nullptr;    // not needed here
    int32_t device = 0;        // the system's default output
    int32_t sampleRate = 44100;
    int32_t bitsPerSample = 16;
    int32_t channels = 32;     // mixer channels
    int32_t useHardware2D = 1; // the rest tunes hardware this library does not use
    int32_t useHardware3D = 1;
    int32_t algorithm3D = 0;
    int32_t bufferSize = 500;
    int32_t listenerMode = 0;
    float distanceFactor = 0.0f;
    float rolloffFactor = 0.0f;
    float dopplerFactor = 0.0f;
};

// The per-sample defaults of SQUALL_Sample_LoadFile. Every play names its group, volume and pan
// itself, so the library keeps none of these.
struct SquallSampleDefaults {
    int32_t group = 0;
    int32_t priority = 0;
    int32_t frequency = 0;
    int32_t volume = 100;
    int32_t pan = 50;
    float minDistance = 1.0f;
    float maxDistance = 1e9f;
};

// File access: open gives a handle or -1; seek takes the C library's origin codes and gives the
// new position; read gives the number of bytes read.
using SquallOpenFn = int32_t (*)(const char* name);
using SquallSeekFn = int32_t (*)(int32_t handle, int32_t offset, int32_t origin);
using SquallReadFn = int32_t (*)(int32_t handle, void* buffer, int32_t size);
using SquallCloseFn = void (*)(int32_t handle);
using SquallAllocFn = void* (*)(uint32_t size);
using SquallFreeFn = void (*)(void* pointer);
using SquallWorkerFn = void (*)(int32_t channel, void* user);

// The number of output devices; 0 when there is none (the game then runs silent).
int32_t SQUALL_GetNumDevice();
// Opens the output; negative on failure (no device, or already started).
int32_t SQUALL_Init(const SquallInitParams* params);
// Output is always stereo here.
int32_t SQUALL_SetSpeakerMode(int32_t mode);
// Sample files are read only through these; without them a load fails.
int32_t SQUALL_SetFileCallbacks(SquallOpenFn open, SquallSeekFn seek, SquallReadFn read, SquallCloseFn close);
// The buffer a file is read into comes from these (the C library's without them).
int32_t SQUALL_SetMemoryCallbacks(SquallAllocFn allocate, SquallFreeFn free);

// Reads and decodes a whole file (WAV, Ogg Vorbis, FLAC, MP3); the sample id, or 0 when the file
// cannot be read or decoded (with a diagnostic line). `memory` and `defaults` may be 0.
int32_t SQUALL_Sample_LoadFile(const char* path, int32_t memory, const SquallSampleDefaults* defaults);
// Frees the sample; channels playing it stop. Unknown ids are ignored.
int32_t SQUALL_Sample_Unload(int32_t sample);
// Starts the sample on a free mixer channel: looped when `loop` is non-zero, paused when `start`
// is 0; volume and pan 0 to 100 (pan 50 the centre). Priority and frequency are not used: each
// sample plays at its own rate. Gives the new channel id (0 before SQUALL_Init).
int32_t SQUALL_Sample_PlayEx(int32_t sample, int32_t loop, int32_t group, int32_t start, int32_t priority,
                             int32_t volume, int32_t frequency, int32_t pan);

int32_t SQUALL_Channel_SetPan(int32_t channel, int32_t pan);
int32_t SQUALL_Channel_SetVolume(int32_t channel, int32_t volume);
// Installs (replacing an earlier one) or, with a null callback, removes the channel's worker.
// A callback removing the worker of its own channel removes only itself, never a worker that
// another thread installed on the channel while the callback ran.
int32_t SQUALL_Channel_SetWorker(int32_t channel, SquallWorkerFn callback, void* user, uint32_t periodMs);
int32_t SQUALL_Channel_Status(int32_t channel);
int32_t SQUALL_Channel_Pause(int32_t channel, int32_t pause);
// Stops the channel; stopping it again does nothing.
int32_t SQUALL_Channel_Stop(int32_t channel);
int32_t SQUALL_ChannelGroup_SetVolume(int32_t group, int32_t volume);
// 1 pauses all output, 0 resumes it.
int32_t SQUALL_Pause(int32_t pause);
// Stops every channel.
void SQUALL_Stop();
// Ends the worker thread (installed workers are dropped without another call), frees every
// sample and closes the output.
void SQUALL_Free();

namespace zk::sound {

// Tests drive the worker on a clock of their own: while the manual clock is on, worker time
// moves only by AdvanceWorkerClock, which returns once every callback due up to the new time has
// run on the worker thread, in time order.
void UseManualWorkerClock(bool manual);
void AdvanceWorkerClock(uint32_t ms);

// The volume (0 to 100) the channel plays at now; -1 when it does not play.
int32_t ChannelVolume(int32_t channel);

} // namespace zk::sound
