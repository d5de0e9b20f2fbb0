/*
 * One thread repeatedly picks the entry that is due first, runs its callback and sets its next due
 * time. The mutex guards all state and is released during a callback, so callbacks can install and
 * remove workers. mWake tells the thread that entries, clock or stop flag changed; mProgress tells
 * waiting callers that a callback has returned or the manual clock has arrived. Times are
 * milliseconds since construction.
 */
#include "platform/sound/SoundWorker.h"

namespace zk::sound {

SoundWorker::SoundWorker() : mEpoch(std::chrono::steady_clock::now()) {}

SoundWorker::~SoundWorker()
{
    // Destroying a std::thread that is still joinable would end the program.
    Stop();
}

void SoundWorker::Start()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mThread.joinable())
        return;
    mStopping = false;
    mThread = std::thread([this] { Run(); });
    // Run needs the mutex held here, so the id is set before any callback can ask for it.
    mThreadId = mThread.get_id();
}

// Must not be called from a callback, as a thread cannot join itself. The lock is released before
// the join because Run needs it to see mStopping.
void SoundWorker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mThread.joinable())
            return;
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
    std::lock_guard<std::mutex> lock(mMutex);
    mThread = std::thread();
    mThreadId = std::thread::id();
    mEntries.clear();
    mProgress.notify_all();
}

bool SoundWorker::OnWorkerThread() const
{
    return std::this_thread::get_id() == mThreadId;
}

void SoundWorker::Set(int32_t channel, Callback callback, void* user, uint32_t periodMs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (callback == nullptr) {
        Remove(lock, channel);
        return;
    }
    Entry& entry = mEntries[channel];
    entry.callback = callback;
    entry.user = user;
    entry.period = periodMs;
    entry.due = Now() + periodMs;
    // The new serial tells this worker from the one it replaces. Replacing does not wait: a
    // running callback of the old worker may still be using its user data.
    entry.serial = mNextSerial++;
    mWake.notify_all();
}

void SoundWorker::Remove(std::unique_lock<std::mutex>& lock, int32_t channel)
{
    if (OnWorkerThread()) {
        // From inside a callback: a callback removes itself, not a worker that another thread
        // put on the channel while it ran (a fade-out replacing the fade-in that is finishing).
        const auto found = mEntries.find(channel);
        // If serial 7 runs on channel 5 and another thread installs serial 8 there, the removal by
        // 7 leaves 8 in place. Nothing waits here, since the callback would wait for itself.
        if (found != mEntries.end() && !(mRunningChannel == channel && found->second.serial != mRunningSerial))
            mEntries.erase(found);
        return;
    }
    // Erased before the wait, so the thread cannot pick the entry again.
    mEntries.erase(channel);
    // The caller may free the user data once this returns.
    mProgress.wait(lock, [&] { return !(mRunning && mRunningChannel == channel); });
}

// Equal due times go to the lower serial, the worker installed earlier.
std::map<int32_t, SoundWorker::Entry>::iterator SoundWorker::NextDue()
{
    auto best = mEntries.end();
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (best == mEntries.end() || it->second.due < best->second.due ||
            (it->second.due == best->second.due && it->second.serial < best->second.serial))
            best = it;
    }
    return best;
}

void SoundWorker::Run()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mStopping) {
        const auto next = NextDue();
        const uint64_t limit = mManual ? mManualTarget : RealNow();
        if (next == mEntries.end() || next->second.due > limit) {
            if (mManual) {
                // Everything up to the target has run: the clock stands at the target.
                mManualNow = mManualTarget;
                mProgress.notify_all();
            }
            WaitForWork(lock, next == mEntries.end() ? UINT64_MAX : next->second.due);
            continue;
        }
        // The manual clock steps from one due time to the next. With period 40 installed at 0,
        // Advance(100) runs the callback at 40 and 80, then finds 120 beyond the target and sets
        // the clock to 100.
        if (mManual)
            mManualNow = next->second.due;
        RunEntry(lock, next->first, next->second);
    }
}

void SoundWorker::RunEntry(std::unique_lock<std::mutex>& lock, int32_t channel, Entry& entry)
{
    // Everything needed from the entry is copied or updated before the unlock, because the
    // callback or another thread may erase or replace it meanwhile. For the due time, 100 with
    // period 50 at time 330 becomes 330, and after that run 380.
    const Callback callback = entry.callback;
    void* const user = entry.user;
    // A worker that fell behind (a stalled process) runs once more, not once per missed period.
    entry.due = std::max(entry.due + entry.period, Now());
    mRunning = true;
    mRunningChannel = channel;
    mRunningSerial = entry.serial;
    lock.unlock();
    callback(channel, user);
    lock.lock();
    mRunning = false;
    mRunningChannel = 0;
    mRunningSerial = 0;
    mProgress.notify_all();
}

void SoundWorker::WaitForWork(std::unique_lock<std::mutex>& lock, uint64_t due)
{
    // Manual time does not pass by itself, and without entries there is no time to wait for. An
    // early wake does no harm, as Run checks everything again.
    if (mManual || due == UINT64_MAX) {
        mWake.wait(lock);
        return;
    }
    mWake.wait_until(lock, mEpoch + std::chrono::milliseconds(due));
}

void SoundWorker::UseManualClock(bool manual)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (manual && !mManual) {
        // Starting from real time keeps the due times of installed workers meaningful.
        mManualNow = RealNow();
        mManualTarget = mManualNow;
    }
    mManual = manual;
    mWake.notify_all();
}

void SoundWorker::Advance(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mManual)
        return;
    mManualTarget = mManualNow + ms;
    if (!mThread.joinable()) {
        mManualNow = mManualTarget;
        return;
    }
    mWake.notify_all();
    // The clock can already stand at the target while a callback due exactly then still runs,
    // hence the test of mRunning. A callback calling this would wait for itself.
    mProgress.wait(lock, [&] { return mStopping || (mManualNow == mManualTarget && !mRunning); });
}

uint64_t SoundWorker::Now() const
{
    return mManual ? mManualNow : RealNow();
}

uint64_t SoundWorker::RealNow() const
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - mEpoch).count());
}

} // namespace zk::sound
