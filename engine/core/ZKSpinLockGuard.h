#pragma once
// Holds a ZKSpinLock for the life of a block.
#include "engine/core/ZKSpinLock.h"

class ZKSpinLockGuard {
public:
    explicit ZKSpinLockGuard(ZKSpinLock& lock);
    ~ZKSpinLockGuard();

    ZKSpinLockGuard(const ZKSpinLockGuard&) = delete;
    ZKSpinLockGuard& operator=(const ZKSpinLockGuard&) = delete;

private:
    ZKSpinLock& mLock;
};
