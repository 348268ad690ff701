// Every seed of the text fuzz targets (field text to numbers, the command line, printable text) run
// through the same invariants as the fuzzers (tests/fuzz/*_check.h): a regression is caught here,
// without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fuzz/cmdline_check.h"
#include "fuzz/fieldtext_check.h"
#include "fuzz/printable_check.h"
#include "support/testfiles.h"

TEST(FuzzReplay, TextCorporaKeepEveryInvariant)
{
    const struct {
        const char* folder;
        std::function<std::string(const std::uint8_t*, std::size_t)> check;
    } targets[] = {
        {"tests/core/text/fieldtext-corpus", fuzzcheck::fieldtext},
        {"tests/core/text/cmdline-corpus", fuzzcheck::commandline},
        {"tests/core/text/printable-corpus", fuzzcheck::printabletext},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.folder);
        int replayed = 0;
        const std::filesystem::path dir = std::filesystem::path(TESSIK_SOURCE_DIR) / t.folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const auto bytes = testsupport::readFile(entry.path().string());
            EXPECT_EQ(t.check(bytes.data(), bytes.size()), "") << entry.path();
            ++replayed;
        }
        EXPECT_GT(replayed, 10);  // the folder was found and read
    }
}
