// Every seed and regression input of the WAV reader's fuzz target, run through the same invariants as
// the fuzzer (tests/fuzz/wavreader_check.h): a regression is caught here, without clang.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/wavreader_check.h"
#include "support/testfiles.h"

TEST(FuzzReplay, WavReaderCorpusAndRegressionsKeepEveryInvariant)
{
    int replayed = 0;
    for (const char* folder : {"tests/core/wav/fuzz-corpus", "tests/core/wav/regress"}) {
        const std::filesystem::path dir = std::filesystem::path(TESSIK_SOURCE_DIR) / folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const auto bytes = testsupport::readFile(entry.path().string());
            EXPECT_EQ(fuzzcheck::wavreader(bytes.data(), bytes.size()), "") << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 10);  // the folders were found and read
}
