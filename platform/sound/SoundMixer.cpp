/*
 * Samples are decoded into SDL_mixer chunks and played on its channels, here called slots, while
 * callers hold only ids. Play draws a new id, takes a free slot and records the pair; later calls
 * find the slot through the id and act on it. One mutex guards the maps, the slot table and the
 * pause state, and the private helpers expect their caller to hold it. A channel's entry outlives
 * its sound until the slot is taken again, so whether it still plays is asked of SDL_mixer, not
 * read from the map.
 */
#include "platform/sound/SoundMixer.h"

#include "platform/os/DebugOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace zk::sound {

// Both counters are incremented before use, so the first id is 1 and 0 stays free to mean none.
std::atomic<int32_t> SoundMixer::sLastChannelId{0};
std::atomic<int32_t> SoundMixer::sLastSampleId{0};

namespace {

// Samples take 4 KiB of output at a time: short enough that a click follows the mouse.
constexpr int kOutputChunkFrames = 1024;

void Diagnostic(const std::string& text)
{
    zk::os::DebugOutput(text + "\n");
}

int32_t Clamp100(int32_t value)
{
    return std::clamp(value, 0, 100);
}

} // namespace

int32_t SoundMixer::CountDevices()
{
    // The audio system is started only if it is not running, and stopped again only in that case,
    // so counting devices leaves an open output alone.
    const bool wasUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    int32_t count = SDL_GetNumAudioDevices(0);
    // -1 means the system cannot list its devices, though its default one works.
    if (count < 0)
        count = 1;
    if (!wasUp)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return count;
}

bool SoundMixer::Open(int32_t sampleRate, int32_t bitsPerSample, int32_t channels)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mOpen) {
        Diagnostic("Sound output is already open");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Diagnostic(std::string("No sound output: ") + SDL_GetError());
        return false;
    }
    // Only 8 selects unsigned 8-bit output; every other value gives signed 16-bit in the machine's
    // byte order.
    const Uint16 format = bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    if (Mix_OpenAudio(sampleRate > 0 ? sampleRate : 44100, format, 2, kOutputChunkFrames) != 0) {
        Diagnostic(std::string("No sound output: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Decoders that are missing only make their files fail to load.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_MP3);
    // At least one channel is asked for, since 0 would free them all and a negative number only
    // queries the count. The owner table takes its size from the number really allocated.
    const int slots = Mix_AllocateChannels(std::max(1, channels));
    mSlotOwners.assign(static_cast<size_t>(slots), 0);
    mAllPaused = false;
    mOpen = true;
    return true;
}

void SoundMixer::Close()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mOpen)
        return;
    // Playback halts before the chunks are freed, so the audio thread cannot read freed memory.
    // With the maps empty, later calls by id find nothing, which is why most of them need no check
    // of mOpen.
    Mix_HaltChannel(-1);
    for (const auto& [id, chunk] : mSamples)
        Mix_FreeChunk(chunk);
    mSamples.clear();
    mChannels.clear();
    mSlotOwners.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mOpen = false;
}

bool SoundMixer::IsOpen() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mOpen;
}

int32_t SoundMixer::LoadSample(const uint8_t* bytes, size_t size, const std::string& name)
{
    if (!IsOpen())
        return 0;
    // Decoded without the lock: a long piece of music must not hold up the sounds that play.
    Mix_Chunk* chunk = nullptr;
    {
        std::lock_guard<std::mutex> decoding(mDecodeMutex);
        SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
        // The 1 makes SDL_mixer close the stream, on failure too. The chunk holds converted output
        // data, so the caller's bytes are needed only during this call.
        chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (chunk == nullptr) {
            Diagnostic("Cannot decode sound '" + name + "': " + Mix_GetError());
            return 0;
        }
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // The output may have closed while the file was decoded without mMutex; the chunk then has no
    // owner and is freed here.
    if (!mOpen) {
        Mix_FreeChunk(chunk);
        return 0;
    }
    const int32_t id = ++sLastSampleId;
    mSamples[id] = chunk;
    return id;
}

// Entries of channels that played the sample stay in the map, but their slots no longer play, so
// their status is 0.
void SoundMixer::UnloadSample(int32_t sample)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mSamples.find(sample);
    if (found == mSamples.end())
        return;
    // The mixer stops the channels that play it before the memory goes.
    Mix_FreeChunk(found->second);
    mSamples.erase(found);
}

int32_t SoundMixer::Play(int32_t sample, bool loop, int32_t group, bool start, int32_t volume, int32_t pan)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mOpen)
        return 0;
    // The id is drawn before anything can fail. A failed play leaves no map entry, so its id reads
    // as ended.
    const int32_t id = ++sLastChannelId;
    const auto chunk = mSamples.find(sample);
    const int slot = chunk == mSamples.end() ? -1 : FreeSlot();
    if (slot < 0)
        return id;
    Channel channel;
    channel.slot = slot;
    channel.group = group;
    channel.ownPause = !start;
    channel.volume = Clamp100(volume);
    // A channel that must not be heard yet starts silent and is paused before it is turned up.
    const bool silentStart = channel.ownPause || mAllPaused;
    // Set before the start, because the audio thread may mix the slot at once, and the slot would
    // otherwise keep the level of its last sound.
    ApplyVolume(slot, silentStart ? 0 : volume);
    if (Mix_PlayChannel(slot, chunk->second, loop ? -1 : 0) < 0)
        return id;
    // SDL_mixer drops a channel's effects when its sound finishes, so each play sets its pan
    // again.
    ApplyPan(slot, pan);
    if (silentStart) {
        ApplyPause(channel);
        ApplyVolume(slot, volume);
    }
    mChannels[id] = channel;
    mSlotOwners[static_cast<size_t>(slot)] = id;
    return id;
}

// Takes the lowest slot that has no owner or whose sound has ended, and gives -1 when all are
// busy. The old owner's entry is erased with it: if id 5 ended on slot 0 and id 9 now gets that
// slot, a late volume change for 5 must not reach 9.
int SoundMixer::FreeSlot()
{
    for (size_t slot = 0; slot < mSlotOwners.size(); ++slot) {
        const int32_t owner = mSlotOwners[slot];
        // A paused channel counts as playing and keeps its slot.
        if (owner != 0 && Mix_Playing(static_cast<int>(slot)))
            continue;
        if (owner != 0)
            mChannels.erase(owner);
        mSlotOwners[slot] = 0;
        return static_cast<int>(slot);
    }
    return -1;
}

// The entry may belong to a sound that has ended. The pointer is good only while the lock is held,
// as a later play can erase the entry.
SoundMixer::Channel* SoundMixer::Find(int32_t channel)
{
    const auto found = mChannels.find(channel);
    return found == mChannels.end() ? nullptr : &found->second;
}

void SoundMixer::SetPan(int32_t channel, int32_t pan)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (const Channel* found = Find(channel))
        ApplyPan(found->slot, pan);
}

void SoundMixer::SetVolume(int32_t channel, int32_t volume)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (Channel* found = Find(channel))
        ApplyVolume(*found, volume);
}

int32_t SoundMixer::Status(int32_t channel)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const Channel* found = Find(channel);
    // Asked before Mix_Paused, which may still report a pause for a channel that was halted while
    // paused.
    if (found == nullptr || Mix_Playing(found->slot) == 0)
        return 0;
    return Mix_Paused(found->slot) ? 2 : 1;
}

int32_t SoundMixer::Volume(int32_t channel)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const Channel* found = Find(channel);
    return found != nullptr && Mix_Playing(found->slot) != 0 ? found->volume : -1;
}

void SoundMixer::PauseChannel(int32_t channel, bool pause)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (Channel* found = Find(channel)) {
        // The channel's own wish is stored even while all output is paused. Resuming it then
        // leaves the slot paused, and PauseAll(false) starts it later.
        found->ownPause = pause;
        ApplyPause(*found);
    }
}

void SoundMixer::StopChannel(int32_t channel)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (const Channel* found = Find(channel))
        Mix_HaltChannel(found->slot);
}

void SoundMixer::SetGroupVolume(int32_t group, int32_t volume)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto& [id, channel] : mChannels) {
        if (channel.group == group && Mix_Playing(channel.slot))
            ApplyVolume(channel, volume);
    }
}

void SoundMixer::PauseAll(bool pause)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Kept as well as applied, so that a play begun during the pause starts paused.
    mAllPaused = pause;
    for (const auto& [id, channel] : mChannels)
        ApplyPause(channel);
}

void SoundMixer::StopAll()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Halting all slots does not go through the map, so a closed output has to be ruled out here.
    if (mOpen)
        Mix_HaltChannel(-1);
}

void SoundMixer::ApplyPause(const Channel& channel) const
{
    if (channel.ownPause || mAllPaused)
        Mix_Pause(channel.slot);
    else
        Mix_Resume(channel.slot);
}

void SoundMixer::ApplyVolume(int slot, int32_t volume)
{
    // Scales 0 to 100 onto 0 to 128, rounding down: 50 gives 64 and 33 gives 42. The clamp
    // matters, as a negative volume would only query the slot.
    Mix_Volume(slot, Clamp100(volume) * MIX_MAX_VOLUME / 100);
}

void SoundMixer::ApplyVolume(Channel& channel, int32_t volume)
{
    // The 0 to 100 value is kept for Volume, since the scaled one cannot always be turned back
    // exactly.
    channel.volume = Clamp100(volume);
    ApplyVolume(channel.slot, channel.volume);
}

void SoundMixer::ApplyPan(int slot, int32_t pan)
{
    // 50 is the centre, where both sides play at full strength (and the mixer drops the effect).
    const int32_t p = Clamp100(pan);
    // Only the side away from the pan is turned down: 25 gives left 255 and right 127, 75 gives
    // left 127 and right 255, and 100 silences the left.
    const auto left = static_cast<Uint8>(p <= 50 ? 255 : 255 * (100 - p) / 50);
    const auto right = static_cast<Uint8>(p >= 50 ? 255 : 255 * p / 50);
    Mix_SetPanning(slot, left, right);
}

} // namespace zk::sound
