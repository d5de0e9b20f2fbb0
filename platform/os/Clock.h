#pragma once
// The program's clocks: milliseconds on a steady clock since the process started. They stand in
// for timeGetTime() and for clock(), which on the original counted wall-clock milliseconds.
#include <cstdint>

namespace zk::os {

// timeGetTime: milliseconds since start, wrapping after 49.7 days like the original.
uint32_t TimeGetTime();
// clock(): milliseconds since start.
long ClockMs();

} // namespace zk::os
