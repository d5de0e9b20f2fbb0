#pragma once
// The engine's one lock: a word taken by compare-and-exchange (0 free, 1 held) and waited for by
// spinning. Not re-entrant: a thread that takes a lock it holds waits for ever.
#include <atomic>
#include <cstdint>

class ZKSpinLock {
public:
    ZKSpinLock() = default;
    ZKSpinLock(const ZKSpinLock&) = delete;
    ZKSpinLock& operator=(const ZKSpinLock&) = delete;

    // Returns once the caller holds the lock. Between tries the waiter gives its processor away:
    // the whole process runs on one processor, where a waiter spinning at full speed would keep
    // the holder from finishing.
    void Lock();
    // True when the word was held and is now free; false when it was free already.
    bool Unlock();

    bool IsHeld() const { return mWord.load() != 0; }

private:
    std::atomic<int32_t> mWord{0};
};
