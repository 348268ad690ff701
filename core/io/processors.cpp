/*
 * Tries the affinity mask, then the online count, then settles for 1.
 */
#include "core/io/processors.h"

#include <sched.h>
#include <unistd.h>

namespace fileio {

int processors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    // Reached, for one, when the kernel's mask outgrows the fixed-size cpu_set_t.
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace fileio
