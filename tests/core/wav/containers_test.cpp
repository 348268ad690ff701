// PCM samples whose bits are fewer than their container's (12 bits in 2 bytes, 20 in 3): the walk
// reads them as samples of the container, says so in one line, and refuses a block align that cannot
// hold them; the sample reader then gives the container's values, low bits as the file holds them.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/wav/samplereader.h"
#include "core/wav/wavwalk.h"
#include "support/testfiles.h"
#include "support/wavbytes.h"

using namespace wavbytes;

namespace {

// Little-endian bytes of each value in `bytes` bytes.
Bytes packed(const std::vector<std::int32_t>& values, int bytes)
{
    Bytes b;
    for (std::int32_t v : values)
        for (int k = 0; k < bytes; ++k)
            b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF));
    return b;
}

// Every sample of a file the walk accepted, read through the sample reader with its descriptor.
std::vector<std::int32_t> readall(const Bytes& file, const SignalDescriptor& d)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("c.wav");
    testsupport::writeFile(name, file);
    SampleReader r(d.bytespersample, d.dataoffset);
    EXPECT_TRUE(r.open(name));
    std::vector<std::int32_t> s(d.nsamples);
    EXPECT_EQ(r.read(s.data(), s.size(), 99999), s.size());
    return s;
}

}  // namespace

// Files as a widely used scientific reader's own test data has them: the valid bits at the top of
// the container, so a 12-bit sample v is the 16-bit value v * 16 and a 20-bit one the 24-bit value
// v * 16. The values read are those of the container, extremes included, and low bits that a writer
// did not leave at zero come as the file holds them.
TEST(SampleContainers, TwelveAndTwentyBitFilesReadAsTheirContainers)
{
    struct Case {
        unsigned bits, align;
        std::vector<std::int32_t> values;  // the container's values, as written and as read
        const char* line;
    };
    const Case cases[] = {
        {12, 2, {-2048 * 16, 2047 * 16, 0, -16, 16, 0x1235}, "12 valid bits in 2-byte samples: read as 16-bit samples"},
        {20,
         3,
         {-524288 * 16, 524287 * 16, 0, -16, 16, 0x123457},
         "20 valid bits in 3-byte samples: read as 24-bit samples"},
        {24,
         4,
         {INT32_MIN, 0x7FFFFF00, 0, -256, 0x12345678},
         "24 valid bits in 4-byte samples: read as 32-bit samples"},
        {4, 1, {-128, 112, 0, 16, 5}, "4 valid bits in 1-byte samples: read as 8-bit samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits in " << c.align);
        Bytes data;
        if (c.align == 1) {
            for (std::int32_t v : c.values)
                data.push_back(static_cast<std::uint8_t>(v + 128));  // 8-bit samples: unsigned, 128 as zero
        } else {
            data = packed(c.values, static_cast<int>(c.align));
        }
        const Bytes file = riff({fmtaligned(c.bits, c.align), chunk("data", data)});
        const Walk w = walk(file);
        ASSERT_EQ(w.verdict, WavVerdict::Valid);
        EXPECT_EQ(w.d.bytespersample, c.align);
        EXPECT_EQ(w.d.nsamples, c.values.size());
        // The container's line is the last one the walk writes, once.
        EXPECT_EQ(w.lines.back(), c.line);
        EXPECT_EQ(std::count(w.lines.begin(), w.lines.end(), c.line), 1);
        EXPECT_EQ(readall(file, w.d), c.values);
    }
}

// Samples of whole bytes in a container of their own size add no line; 8 and 16 bits keep being read
// as they are whatever the block align says.
TEST(SampleContainers, WholeByteSamplesAddNoLine)
{
    const struct {
        unsigned bits, align;
        std::uint16_t bytes;
    } cases[] = {{8, 1, 1}, {16, 2, 2}, {24, 3, 3}, {32, 4, 4}, {16, 0, 2}, {16, 7, 2}, {8, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits in " << c.align);
        const Walk w = walk(riff({fmtaligned(c.bits, c.align), chunk("data", Bytes(12, 1))}));
        ASSERT_EQ(w.verdict, WavVerdict::Valid);
        EXPECT_EQ(w.d.bytespersample, c.bytes);
        EXPECT_EQ(w.d.nsamples, 12u / c.bytes);
        EXPECT_EQ(w.lines.back(), "Chunk ID: data; Size 12");
    }
}

// A block align that cannot hold the bits, of 0, or above 4 bytes is refused with one line that
// gives it; nothing divides by it and no sample is counted of a size the reader would read past.
TEST(SampleContainers, ABlockAlignThatCannotHoldTheBitsIsRefusedWithTheReason)
{
    const struct {
        unsigned bits, align;
        const char* line;
    } cases[] = {
        {24, 2, "Unsupported sample size: 24 bits per sample exceed the block align of 2 bytes"},
        {20, 2, "Unsupported sample size: 20 bits per sample exceed the block align of 2 bytes"},
        {12, 1, "Unsupported sample size: 12 bits per sample exceed the block align of 1 byte"},
        {32, 3, "Unsupported sample size: 32 bits per sample exceed the block align of 3 bytes"},
        {12, 0, "Unsupported sample size: 12 bits per sample in a block align of 0 bytes"},
        {24, 0, "Unsupported sample size: 24 bits per sample in a block align of 0 bytes"},
        {32, 0, "Unsupported sample size: 32 bits per sample in a block align of 0 bytes"},
        {4, 0, "Unsupported sample size: 4 bits per sample in a block align of 0 bytes"},
        {20, 5,
         "Unsupported sample size: 20 bits per sample in a block align of 5 bytes (samples of 1 to 4 bytes "
         "are read)"},
        {24, 65535,
         "Unsupported sample size: 24 bits per sample in a block align of 65535 bytes (samples of 1 to 4 "
         "bytes are read)"},
        {33, 5, "Unsupported sample size: 33 bits per sample"},
        {0, 1, "Unsupported sample size: 0 bits per sample"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits in " << c.align);
        const Walk w = walk(riff({fmtaligned(c.bits, c.align), chunk("data", Bytes(30, 1))}));
        EXPECT_EQ(w.verdict, WavVerdict::UnsupportedSampleSize);
        ASSERT_FALSE(w.lines.empty());
        EXPECT_EQ(w.lines.back(), c.line);
        EXPECT_LE(w.d.bytespersample, 4u);
        EXPECT_EQ(std::count_if(w.lines.begin(), w.lines.end(),
                                [](const std::string& l) { return l.rfind("Unsupported sample size", 0) == 0; }),
                  1);
    }
}
