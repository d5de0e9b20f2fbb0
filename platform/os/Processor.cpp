/*
 * Reads the allowed processors and narrows the mask to the lowest one. Pid 0 means the calling
 * thread, and threads it creates later inherit the mask, so the call belongs before they start.
 */
#include "platform/os/Processor.h"

#include <sched.h>

namespace zk::os {

bool PinToLowestProcessor(int* chosen)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof(one), &one) != 0)
            return false;
        if (chosen)
            *chosen = cpu;
        return true;
    }
    return false;
}

} // namespace zk::os
