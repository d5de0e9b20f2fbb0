/*
 * Takes and frees the lock word with atomic compare-and-exchange.
 */
#include "engine/core/ZKSpinLock.h"

#include <thread>

void ZKSpinLock::Lock()
{
    for (;;) {
        // Reset on every try, because a failed exchange overwrites it with the word's current
        // value.
        int32_t expected = 0;
        if (mWord.compare_exchange_strong(expected, 1))
            return;
        std::this_thread::yield();
    }
}

bool ZKSpinLock::Unlock()
{
    int32_t expected = 1;
    return mWord.compare_exchange_strong(expected, 0);
}
