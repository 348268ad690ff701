#pragma once
// How many processors this process may run its threads on.

namespace fileio {

// The processors in this process's affinity mask (as taskset or a container's quota of cores leaves
// it), else those online; at least 1.
int processors();

}  // namespace fileio
