// Inputs the fuzzer turned up (tests/core/wav/regress), each read to the end with the verdict it must
// give. wrapping-position.wav: a chunk size that carries a 32-bit position past 4 GiB and back to
// the start of the file, where the walk went round for ever. four-bit-adpcm-data.wav: a data chunk
// after a 4-bit format chunk, whose sample count divided by zero bytes per sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "core/wav/wavwalk.h"

TEST(Regressions, FuzzerFindingsEndWithTheirVerdict)
{
    const std::map<std::string, std::string> lastline = {
        {"wrapping-position.wav", "Stereo files are not supported"},
        {"four-bit-adpcm-data.wav", "Unsupported format"},
    };
    const std::filesystem::path dir = std::filesystem::path(TESSIK_SOURCE_DIR) / "tests/core/wav/regress";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        const auto expected = lastline.find(file);
        ASSERT_NE(expected, lastline.end()) << "give this input its expected verdict";
        std::FILE* f = std::fopen(entry.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        FileSource in(f);
        SignalDescriptor d;
        std::vector<std::string> lines;
        const WavVerdict v = walkwav(
            in, file, [&](const std::string& l) { lines.push_back(l); }, d);
        std::fclose(f);
        EXPECT_NE(v, WavVerdict::Valid);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), expected->second);
        ++seen;
    }
    EXPECT_EQ(seen, static_cast<int>(lastline.size()));
}
