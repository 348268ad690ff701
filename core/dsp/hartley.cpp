#include "core/dsp/hartley.h"

#include "core/dsp/hartleykernel.h"

// The entry points of each clone (see hartleykernel.inc).
#define HARTLEY_ENTRIES                                                                                                \
    void fasthartley(double* data, int n, bool wide);                                                                  \
    void realspectrum(int n, double* data, bool wide);
#if defined(HARTLEY_X86_CLONES)
namespace hartley_x86v4 {
HARTLEY_ENTRIES
}
namespace hartley_avx2 {
HARTLEY_ENTRIES
}
#endif
namespace hartley_baseline {
HARTLEY_ENTRIES
}
#undef HARTLEY_ENTRIES

const std::vector<HartleyClone>& hartleyclones()
{
    static const std::vector<HartleyClone> clones = [] {
        std::vector<HartleyClone> c;
#if defined(HARTLEY_X86_CLONES)
        __builtin_cpu_init();
        const bool avx2 = __builtin_cpu_supports("avx2") != 0;
        const bool v3 =
            avx2 && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
        const bool avx512 = v3 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
            __builtin_cpu_supports("avx512vl");
        c.push_back({"x86-64-v4", avx512, true, hartley_x86v4::fasthartley, hartley_x86v4::realspectrum});
        c.push_back({"avx2", avx2, false, hartley_avx2::fasthartley, hartley_avx2::realspectrum});
#endif
        c.push_back({"baseline", true, false, hartley_baseline::fasthartley, hartley_baseline::realspectrum});
        return c;
    }();
    return clones;
}

namespace {

// The clone this processor runs.
const HartleyClone& chosen()
{
    static const HartleyClone& clone = []() -> const HartleyClone& {
        for (const HartleyClone& c : hartleyclones())
            if (c.runs)
                return c;
        return hartleyclones().back();
    }();
    return clone;
}

}  // namespace

void fasthartley(double* data, int n)
{
    const HartleyClone& c = chosen();
    c.fasthartley(data, n, c.wide);
}

int realspectrum(int n, double* data)
{
    const HartleyClone& c = chosen();
    c.realspectrum(n, data, c.wide);
    return 0;
}
