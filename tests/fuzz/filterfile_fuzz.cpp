// libFuzzer target: the filter file parser and the filter it describes (see filterfile_check.h).
#include <cstdio>
#include <cstdlib>

#include "filterfile_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = fuzzcheck::filterfile(data, size);
    if (broken.empty())
        return 0;
    std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
    std::abort();
}
