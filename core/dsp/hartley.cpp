/*
 * Picks the build of the transform that suits the running processor and forwards calls to it. A
 * list of builds, ordered from most to least demanding, is matched against the processor's
 * features; the first entry that lacks nothing wins, and the choice is kept in a function-local
 * static that later calls reuse. The two public functions add the chosen entry's lane width to the
 * caller's arguments and check nothing themselves.
 */
#include "core/dsp/hartley.h"

#include "core/dsp/hartleykernel.h"

#include <utility>

// The entry points of each clone (see hartleykernel.inc).
#define HARTLEY_ENTRIES                                                                                                \
    void fasthartley(double* data, int n, int lanes);                                                                  \
    void realspectrum(int n, double* data, int lanes);
#if defined(HARTLEY_X86_CLONES)
namespace hartley_x86v4 {
HARTLEY_ENTRIES
}
namespace hartley_avx2 {
HARTLEY_ENTRIES
}
#endif
namespace hartley_portable {
HARTLEY_ENTRIES
}
#undef HARTLEY_ENTRIES

// A name absent from the table counts as a missing feature, so a feature added to a clone's needs
// must be listed here too, or that clone is passed over on every processor.
bool thisprocessorhas(std::string_view feature)
{
#if defined(HARTLEY_X86_CLONES)
    // The compiler's test takes its feature name as a literal, so the features the clones need are
    // listed here.
    __builtin_cpu_init();
    const std::pair<std::string_view, bool> known[] = {
        {"avx2", __builtin_cpu_supports("avx2") != 0},         {"fma", __builtin_cpu_supports("fma") != 0},
        {"bmi", __builtin_cpu_supports("bmi") != 0},           {"bmi2", __builtin_cpu_supports("bmi2") != 0},
        {"avx512f", __builtin_cpu_supports("avx512f") != 0},   {"avx512bw", __builtin_cpu_supports("avx512bw") != 0},
        {"avx512cd", __builtin_cpu_supports("avx512cd") != 0}, {"avx512dq", __builtin_cpu_supports("avx512dq") != 0},
        {"avx512vl", __builtin_cpu_supports("avx512vl") != 0},
    };
    for (const auto& [name, present] : known)
        if (name == feature)
            return present;
#else
    (void)feature;
#endif
    return false;
}

const std::vector<HartleyClone>& hartleyclones()
{
    // Built on the first call and not changed afterwards, so references to its entries stay valid.
    static const std::vector<HartleyClone> clones = [] {
        std::vector<HartleyClone> c;
#if defined(HARTLEY_X86_CLONES)
        // -march=x86-64-v4: AVX-512 (F, BW, CD, DQ, VL) on top of the AVX2 level (AVX2, FMA, BMI1/2).
        c.push_back({"x86-64-v4", "avx2 fma bmi bmi2 avx512f avx512bw avx512cd avx512dq avx512vl", 8,
                     hartley_x86v4::fasthartley, hartley_x86v4::realspectrum});
        c.push_back({"avx2", "avx2", 4, hartley_avx2::fasthartley, hartley_avx2::realspectrum});
#endif
        // The width of the vectors the build's own flags give: 2 doubles (SSE2, NEON) unless the
        // whole build targets wider ones.
#if defined(__AVX512F__)
        constexpr int portablelanes = 8;
#elif defined(__AVX__)
        constexpr int portablelanes = 4;
#else
        constexpr int portablelanes = 2;
#endif
        c.push_back({"portable", "", portablelanes, hartley_portable::fasthartley, hartley_portable::realspectrum});
        return c;
    }();
    return clones;
}

std::string hartleymissing(const HartleyClone& clone, const ProcessorHas& has)
{
    std::string missing;
    const std::string_view needs = clone.needs;
    // With needs "avx2 fma", the first turn takes characters 0 to 3 and moves at to 5; the second
    // finds no blank, ends at 8 and sets at to 9, which stops the loop. A doubled blank gives an
    // empty feature, which is skipped.
    for (std::size_t at = 0; at < needs.size();) {
        std::size_t end = needs.find(' ', at);
        if (end == std::string_view::npos)
            end = needs.size();
        const std::string_view feature = needs.substr(at, end - at);
        if (!feature.empty() && !has(feature)) {
            if (!missing.empty())
                missing += ' ';
            missing += feature;
        }
        at = end + 1;
    }
    return missing;
}

// The list must not be empty, since back() is the fallback. The result refers into the caller's
// vector and must not outlive it.
const HartleyClone& hartleychoose(const std::vector<HartleyClone>& clones, const ProcessorHas& has)
{
    for (const HartleyClone& c : clones)
        if (hartleymissing(c, has).empty())
            return c;
    return clones.back();
}

namespace {

// The clone this processor runs.
const HartleyClone& chosen()
{
    // Simultaneous first transforms wait here until one of them has made the choice.
    static const HartleyClone& clone = hartleychoose(hartleyclones());
    return clone;
}

}  // namespace

void fasthartley(double* data, int n)
{
    const HartleyClone& c = chosen();
    c.fasthartley(data, n, c.lanes);
}

int realspectrum(int n, double* data)
{
    const HartleyClone& c = chosen();
    c.realspectrum(n, data, c.lanes);
    return 0;
}
