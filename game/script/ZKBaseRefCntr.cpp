/*
 * Only the decrement orders memory between threads, since it alone can lead to deletion.
 */
#include "game/script/ZKBaseRefCntr.h"

ZKBaseRefCntr::ZKBaseRefCntr() : mRefCount(1) {}

ZKBaseRefCntr::~ZKBaseRefCntr() = default;

void ZKBaseRefCntr::AddRef()
{
    mRefCount.fetch_add(1, std::memory_order_relaxed);
}

void ZKBaseRefCntr::Release()
{
    // fetch_sub returns the count before the drop, so 1 means this was the last owner.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int ZKBaseRefCntr::GetRefCount() const
{
    return mRefCount.load(std::memory_order_relaxed);
}
