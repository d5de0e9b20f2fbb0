#pragma once
// Keeps the whole process on one processor: the lowest one it is allowed to run on, so that
// runs started under taskset stay where they were put.
namespace zk::os {

// True when the process was pinned; the number of the processor in *chosen when given.
bool PinToLowestProcessor(int* chosen = nullptr);

} // namespace zk::os
