// libFuzzer target: a field's text converted to numbers (see fieldtext_check.h).
#include <cstdio>
#include <cstdlib>

#include "fieldtext_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string broken = fuzzcheck::fieldtext(data, size);
    if (broken.empty())
        return 0;
    std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
    std::abort();
}
