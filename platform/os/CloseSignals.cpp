/*
 * Counts SIGTERM and SIGINT in an atomic that TakeCloseSignals reads and zeroes in one step, so a
 * signal landing between two calls is not lost.
 */
#include "platform/os/CloseSignals.h"

#include <atomic>
#include <csignal>

namespace zk::os {

namespace {

std::atomic<int> gPendingCloseSignals{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

extern "C" void CountCloseSignal(int)
{
    gPendingCloseSignals.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

void InstallCloseSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = CountCloseSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets interrupted system calls that support it resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int TakeCloseSignals()
{
    return gPendingCloseSignals.exchange(0, std::memory_order_relaxed);
}

} // namespace zk::os
