// Every seed and regression input of the layout walk's fuzz target, and those of the reader's, run
// through the same invariants as the fuzzer (tests/fuzz/wavlayout_check.h): a regression is caught
// here, without clang.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/wavlayout_check.h"
#include "support/testfiles.h"

TEST(FuzzReplay, WavLayoutCorpusAndRegressionsKeepEveryInvariant)
{
    int replayed = 0;
    for (const char* folder : {"tests/core/wav/layout-corpus", "tests/core/wav/layout-regress",
                               "tests/core/wav/fuzz-corpus", "tests/core/wav/regress"}) {
        const std::filesystem::path dir = std::filesystem::path(TESSIK_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(dir))
            continue;  // no regression inputs yet
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const auto bytes = testsupport::readFile(entry.path().string());
            EXPECT_EQ(fuzzcheck::wavlayoutwalk(bytes.data(), bytes.size()), "") << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 25);  // the folders were found and read
}
