// libFuzzer target: outside text made printable for the log, the views and the terminal (see
// printable_check.h).
#include <cstdio>
#include <cstdlib>

#include "printable_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = fuzzcheck::printabletext(data, size);
    if (broken.empty())
        return 0;
    std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
    std::abort();
}
