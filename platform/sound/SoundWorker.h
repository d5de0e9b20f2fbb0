#pragma once
// The sound library's worker thread: per-channel callbacks, each run every period until removed.
// One callback runs at a time. See SoundLibrary.h for what callers may rely on.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace zk::sound {

class SoundWorker {
public:
    using Callback = void (*)(int32_t channel, void* user);

    SoundWorker();
    virtual ~SoundWorker();

    SoundWorker(const SoundWorker&) = delete;
    SoundWorker& operator=(const SoundWorker&) = delete;

    void Start();
    // Joins the thread and drops every worker without calling it again.
    void Stop();

    // Installs or replaces the channel's worker; a null callback removes it.
    void Set(int32_t channel, Callback callback, void* user, uint32_t periodMs);

    // See UseManualWorkerClock and AdvanceWorkerClock.
    void UseManualClock(bool manual);
    void Advance(uint32_t ms);

private:
    struct Entry {
        Callback callback = nullptr;
        void* user = nullptr;
        uint32_t period = 0;
        uint64_t due = 0;
        uint64_t serial = 0;
    };

    void Run();
    void Remove(std::unique_lock<std::mutex>& lock, int32_t channel);
    // The entry that is due first (ties: the one installed first); end() when there is none.
    std::map<int32_t, Entry>::iterator NextDue();
    void RunEntry(std::unique_lock<std::mutex>& lock, int32_t channel, Entry& entry);
    void WaitForWork(std::unique_lock<std::mutex>& lock, uint64_t due);
    uint64_t Now() const;
    uint64_t RealNow() const;
    bool OnWorkerThread() const;

    std::mutex mMutex;
    std::condition_variable mWake;     // the worker's: work changed, time moved, stop
    std::condition_variable mProgress; // the callers': a callback returned, the clock caught up
    std::map<int32_t, Entry> mEntries;
    uint64_t mNextSerial = 1;

    // The callback running now (its lock released), if any.
    bool mRunning = false;
    int32_t mRunningChannel = 0;
    uint64_t mRunningSerial = 0;

    std::thread mThread;
    std::thread::id mThreadId;
    bool mStopping = false;

    bool mManual = false;
    uint64_t mManualNow = 0;
    uint64_t mManualTarget = 0;
    const std::chrono::steady_clock::time_point mEpoch;
};

} // namespace zk::sound
