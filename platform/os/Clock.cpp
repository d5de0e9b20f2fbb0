#include "platform/os/Clock.h"

#include <chrono>

namespace zk::os {

namespace {

using Steady = std::chrono::steady_clock;

// Taken during static initialisation, so "since start" means since the process began.
const Steady::time_point gProcessStart = Steady::now();

int64_t MillisecondsSinceStart()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - gProcessStart).count();
}

} // namespace

uint32_t TimeGetTime()
{
    return static_cast<uint32_t>(MillisecondsSinceStart());
}

long ClockMs()
{
    return static_cast<long>(MillisecondsSinceStart());
}

} // namespace zk::os
