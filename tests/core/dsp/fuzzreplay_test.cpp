// Every seed and regression input of the filter file's fuzz target, run through the same invariants
// as the fuzzer (tests/fuzz/filterfile_check.h): a regression is caught here, without clang.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/filterfile_check.h"
#include "support/testfiles.h"

TEST(FuzzReplay, FilterFileCorpusAndRegressionsKeepEveryInvariant)
{
    int replayed = 0;
    for (const char* folder : {"tests/core/dsp/fuzz-corpus", "tests/core/dsp/regress"}) {
        const std::filesystem::path dir = std::filesystem::path(TESSIK_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(dir))
            continue;  // no regression inputs yet
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const auto bytes = testsupport::readFile(entry.path().string());
            EXPECT_EQ(fuzzcheck::filterfile(bytes.data(), bytes.size()), "") << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 5);  // the folders were found and read
}
