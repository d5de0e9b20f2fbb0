/*
 * Ties the lock to a scope, so early returns and exceptions release it too.
 */
#include "engine/core/ZKSpinLockGuard.h"

ZKSpinLockGuard::ZKSpinLockGuard(ZKSpinLock& lock) : mLock(lock)
{
    mLock.Lock();
}

ZKSpinLockGuard::~ZKSpinLockGuard()
{
    mLock.Unlock();
}
