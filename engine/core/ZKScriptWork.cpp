/*
 * Keeps gScriptBusy in step with a count of shares, both changed under one mutex.
 */
#include "engine/core/ZKScriptWork.h"

#include "engine/core/GameSeam.h"

#include <mutex>

namespace {

std::mutex gWorkMutex;
int gWorkShares = 0;

} // namespace

void BeginScriptWork()
{
    std::lock_guard<std::mutex> guard(gWorkMutex);
    ++gWorkShares;
    gScriptBusy = true;
}

void EndScriptWork()
{
    std::lock_guard<std::mutex> guard(gWorkMutex);
    // A surplus call leaves the count at zero.
    if (gWorkShares > 0)
        --gWorkShares;
    gScriptBusy = gWorkShares > 0;
}
