// libFuzzer target: the chunk walk and the sample reader over arbitrary bytes (see wavreader_check.h).
#include <cstdio>
#include <cstdlib>

#include "wavreader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = fuzzcheck::wavreader(data, size);
    if (broken.empty())
        return 0;
    std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
    std::abort();
}
