// Reading samples from files through SampleReader: conversion of 8-, 16-, 24- and 32-bit samples, 1-based
// positions from the data offset, reads before and past the file, and block buffering that gives
// the same values as reading one sample at a time.
#include "core/wav/samplereader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "support/testfiles.h"
#include "support/wavbytes.h"

using namespace wavbytes;

namespace {

// Reads count samples from sample n on; failed reads show as `missing`.
std::vector<int> segment(SampleReader& r, std::int64_t n, int count, int missing = 99999)
{
    std::vector<int> v;
    r.seek(n);
    for (int i = 0; i < count; ++i) {
        std::int32_t s = 0;
        v.push_back(r.read(s) ? s : missing);
    }
    return v;
}

}  // namespace

TEST(SampleReader, ConvertsEightAndSixteenBitSamples)
{
    testsupport::TempDir dir;
    const std::string eight = dir.file("eight.wav");
    testsupport::writeFile(eight, riff({fmtchunk(1, 1, 8000, 8), chunk("data", {0, 128, 255, 1})}));
    SampleReader r8(1, 44);
    ASSERT_TRUE(r8.open(eight));
    EXPECT_EQ(segment(r8, 1, 4), (std::vector<int>{-128, 0, 127, -127}));

    const std::string sixteen = dir.file("sixteen.wav");
    testsupport::writeFile(sixteen, riff({fmt16(), chunk("data", {0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x01, 0x00})}));
    SampleReader r16(2, 44);
    ASSERT_TRUE(r16.open(sixteen));
    EXPECT_EQ(segment(r16, 1, 4), (std::vector<int>{-32768, 32767, -1, 1}));
}

TEST(SampleReader, ReadsTwentyFourAndThirtyTwoBitSamplesInFull)
{
    // The ends of each range, -1 and the smallest steps, as the bytes a file holds; the data ends with
    // part of one more sample, which is not read. Each way of reading gives the same values.
    struct Case {
        std::uint16_t bps;
        std::vector<std::pair<Bytes, int>> samples;  // bytes in the file, value read
    };
    const Case cases[] = {
        {3,
         {{{0xFF, 0xFF, 0x7F}, 8388607},
          {{0x00, 0x00, 0x80}, -8388608},
          {{0xFF, 0xFF, 0xFF}, -1},
          {{0x01, 0x00, 0x00}, 1},
          {{0x00, 0x00, 0x00}, 0},
          {{0x56, 0x34, 0x12}, 0x123456},
          {{0xAA, 0xCB, 0xED}, -0x123456},
          {{0x00, 0x01, 0x00}, 256},
          {{0xFE, 0xFF, 0xFF}, -2}}},
        {4,
         {{{0xFF, 0xFF, 0xFF, 0x7F}, 2147483647},
          {{0x00, 0x00, 0x00, 0x80}, -2147483647 - 1},
          {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
          {{0x01, 0x00, 0x00, 0x00}, 1},
          {{0x00, 0x00, 0x00, 0x00}, 0},
          {{0x78, 0x56, 0x34, 0x12}, 0x12345678},
          {{0x88, 0xA9, 0xCB, 0xED}, -0x12345678},
          {{0x00, 0x00, 0x01, 0x00}, 65536},
          {{0xFE, 0xFF, 0xFF, 0xFF}, -2}}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bps << " bytes per sample");
        Bytes data;
        std::vector<int> want;
        for (const auto& [bytes, value] : c.samples) {
            append(data, bytes);
            want.push_back(value);
        }
        const int count = static_cast<int>(want.size());
        data.insert(data.end(), c.bps - 1u, 0x7F);  // part of a sample
        const std::string name = dir.file("wide.wav");
        testsupport::writeFile(name, riff({fmtchunk(1, 1, 48000, 8u * c.bps), chunk("data", data)}));
        SampleReader r(c.bps, 44);
        ASSERT_TRUE(r.open(name));
        std::vector<int> withend = want;
        withend.push_back(99999);
        EXPECT_EQ(segment(r, 1, count + 1), withend) << "one at a time";

        std::vector<std::int32_t> got(want.size() + 1, 5);
        r.seek(1);
        EXPECT_EQ(r.read(got.data(), got.size(), 99999), want.size());
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), withend) << "a block";

        std::fill(got.begin(), got.end(), 5);
        EXPECT_EQ(r.readat(1, got.data(), got.size(), 99999), want.size());
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), withend) << "at a position";

        std::fill(got.begin(), got.end(), 5);
        r.seek(1);
        EXPECT_EQ(r.readrun(got.data(), got.size()), want.size());
        EXPECT_EQ(std::vector<int>(got.begin(), got.end() - 1), want) << "a run";
    }
}

// The conversion of 24-bit samples, both ways (a byte shuffle four samples at a time, 64-bit words
// eight at a time, one by one at the end), against the bytes' values taken one by one: every length
// up to 40 samples (each way's groups and the ends after them) and a long run, of bytes that reach
// the ends of the range and of random ones.
void checkdecode24(bool shuffle)
{
    std::mt19937 rng(24);
    std::vector<std::uint8_t> bytes(3 * 1000);
    // The first 16 samples alternate full and empty bytes with the sign bit flipped here and there.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned edge = (i % 6 < 3 ? 0xFFu : 0x00u) ^ (i % 7 == 0 ? 0x80u : 0x00u);
        bytes[i] = static_cast<std::uint8_t>(i < 48 ? edge : rng() & 0xFFu);
    }
    for (std::size_t m : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 23, 24, 25, 31, 39, 40, 1000}) {
        std::vector<std::uint8_t> from(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(3 * m));
        std::vector<std::int32_t> got(m + 1, 12345);
        decode24(from.data(), m, got.data(), shuffle);
        for (std::size_t j = 0; j < m; ++j) {
            const std::int32_t want = from[3 * j] + (from[3 * j + 1] << 8) + (from[3 * j + 2] << 16) -
                (from[3 * j + 2] >= 0x80 ? 1 << 24 : 0);
            ASSERT_EQ(got[j], want) << "sample " << j << " of " << m;
        }
        EXPECT_EQ(got[m], 12345) << "nothing written past the samples, " << m;
    }
}

TEST(SampleReader, TwentyFourBitSamplesConvertFromWords)
{
    checkdecode24(false);
}

TEST(SampleReader, TwentyFourBitSamplesConvertByAByteShuffle)
{
    if (!canshuffle24())
        GTEST_SKIP() << "this processor has no byte shuffle (SSSE3): the reader converts 24-bit samples from words";
    checkdecode24(true);
}

TEST(SampleReader, SampleOneStartsAtTheDataOffset)
{
    // An odd-sized chunk before the data puts the first sample at an odd offset (12 + 24 + 13 + 8 = 57).
    testsupport::TempDir dir;
    const std::string name = dir.file("odd.wav");
    testsupport::writeFile(name,
                           riff({fmt16(), chunk("JUNK", Bytes(5, 0xAA)), chunk("data", pcm16({100, -200, 300}))}));
    SampleReader r(2, 57);
    ASSERT_TRUE(r.open(name));
    std::int32_t s = 0;
    ASSERT_TRUE(r.read(s));  // open positions at sample 1
    EXPECT_EQ(s, 100);
    EXPECT_EQ(segment(r, 3, 1), std::vector<int>{300});
    EXPECT_EQ(segment(r, 2, 2), (std::vector<int>{-200, 300}));
    // Sample 0 is the two bytes before the data: the high half of the data size (6), i.e. 0.
    EXPECT_EQ(segment(r, 0, 2), (std::vector<int>{0, 100}));
}

TEST(SampleReader, ReadsPastTheEndFailAndLeaveTheValue)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("short.wav");
    testsupport::writeFile(name, riff({fmt16(), chunk("data", pcm16({5, 6})), Bytes{0x07}}));
    SampleReader r(2, 44);
    ASSERT_TRUE(r.open(name));
    // Sample 3 would need the byte after the file's last one: only one byte is there.
    EXPECT_EQ(segment(r, 1, 5, -1), (std::vector<int>{5, 6, -1, -1, -1}));
    std::int32_t s = 1234;
    r.seek(1000000);
    EXPECT_FALSE(r.read(s));
    EXPECT_EQ(s, 1234);
    // Back inside the file after reads past its end.
    EXPECT_EQ(segment(r, 2, 1), std::vector<int>{6});
}

TEST(SampleReader, PositionsBeforeTheFileFailUntilTheFileStarts)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("a.wav");
    testsupport::writeFile(name, testsupport::makeWav({1, 2}, 8000, 16));
    SampleReader r(2, 44);
    ASSERT_TRUE(r.open(name));
    // Sample -100 lies at 44 + 2 * (-101) = -158: 79 reads before byte 0, then "RI" as a sample.
    const std::vector<int> v = segment(r, -100, 80, -1);
    EXPECT_EQ(std::vector<int>(v.begin(), v.end() - 1), std::vector<int>(79, -1));
    EXPECT_EQ(v.back(), 'R' | ('I' << 8));
    // Extreme sample numbers neither overflow nor read anything.
    for (std::int64_t n : {INT64_MIN, INT64_MAX, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}})
        EXPECT_EQ(segment(r, n, 2, -1), (std::vector<int>{-1, -1})) << n;
}

TEST(SampleReader, UnusableStatesReadNothing)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("a.wav");
    testsupport::writeFile(name, testsupport::makeWav({1, 2, 3}, 8000, 16));
    SampleReader closed(2, 44);
    EXPECT_EQ(segment(closed, 1, 1, -1), std::vector<int>{-1});
    EXPECT_FALSE(closed.open(dir.file("missing.wav")));
    EXPECT_FALSE(closed.isopen());
    for (const std::uint16_t bps : {std::uint16_t{0}, std::uint16_t{5}, std::uint16_t{8}}) {
        SampleReader r(bps, 44);
        ASSERT_TRUE(r.open(name));
        EXPECT_EQ(segment(r, 1, 3, -1), (std::vector<int>{-1, -1, -1})) << bps;
    }
    SampleReader r(2, 44);
    ASSERT_TRUE(r.open(name));
    r.close();
    EXPECT_EQ(segment(r, 1, 1, -1), std::vector<int>{-1});
}

TEST(SampleReader, BlockReadsMatchOneSampleAtATime)
{
    // 150001 random 16-bit samples after an odd offset, so that samples straddle the block edges;
    // expected values are decoded straight from the bytes written.
    testsupport::TempDir dir;
    std::mt19937 rng(7);
    Bytes data;
    for (int i = 0; i < 150001; ++i)
        put16(data, rng() & 0xFFFF);
    const Bytes file = riff({fmt16(), chunk("odd ", {1}), chunk("data", data)});
    const std::uint32_t offset = 12 + 24 + 9 + 8;
    const std::string name = dir.file("big.wav");
    testsupport::writeFile(name, file);
    auto expected = [&](std::int64_t n, int count) {
        std::vector<int> v;
        for (std::int64_t k = n; k < n + count; ++k) {
            const std::int64_t at = offset + 2 * (k - 1);
            if (at < 0 || at + 2 > static_cast<std::int64_t>(file.size()))
                v.push_back(99999);
            else
                v.push_back(static_cast<std::int16_t>(file[at] | (file[at + 1] << 8)));
        }
        return v;
    };
    SampleReader r(2, offset);
    ASSERT_TRUE(r.open(name));
    // Forward runs across block edges, backward jumps, jumps inside the loaded block, the end.
    const std::pair<std::int64_t, int> runs[] = {{1, 70000},   {32760, 20}, {1, 5},         {65530, 100},
                                                 {149990, 30}, {100000, 3}, {99999, 50000}, {-30, 40}};
    for (auto [n, count] : runs)
        EXPECT_EQ(segment(r, n, count), expected(n, count)) << n;
}

TEST(SampleReader, ManyAtOnceMatchOneAtATime)
{
    // Runs read in pieces of several sizes against the same runs read one sample at a time, on a
    // 16-bit file whose samples straddle the block edges, an 8-bit one, a 24-bit and a 32-bit one; runs start before
    // the file, cross block edges, jump back and go past the end. Failed reads show as `missing`.
    testsupport::TempDir dir;
    std::mt19937 rng(11);
    Bytes data16, data8, data24, data32;
    for (int i = 0; i < 100001; ++i) {  // no sample reads as -7, the value standing for a failure
        const unsigned a = rng() & 0xFFFF, b = rng() & 0xFF, c = rng() & 0xFFFFFF;
        const auto d = static_cast<std::uint32_t>(rng());
        put16(data16, a == 0xFFF9 ? 0 : a);
        data8.push_back(static_cast<std::uint8_t>(b == 121 ? 0 : b));
        for (int k = 0; k < 3; ++k)
            data24.push_back(static_cast<std::uint8_t>((c == 0xFFFFF9 ? 0 : c) >> (8 * k)));
        put32(data32, d == 0xFFFFFFF9u ? 0 : d);
    }
    const std::string name16 = dir.file("big16.wav"), name8 = dir.file("big8.wav");
    const std::string name24 = dir.file("big24.wav"), name32 = dir.file("big32.wav");
    testsupport::writeFile(name16, riff({fmt16(), chunk("odd ", {1}), chunk("data", data16)}));
    testsupport::writeFile(name8, riff({fmtchunk(1, 1, 8000, 8), chunk("data", data8)}));
    // 3-byte samples straddle the 64 KiB block edges; the odd chunk puts the 4-byte ones off them too.
    testsupport::writeFile(name24, riff({fmtchunk(1, 1, 8000, 24), chunk("data", data24)}));
    testsupport::writeFile(name32, riff({fmtchunk(1, 1, 8000, 32), chunk("odd ", {1}), chunk("data", data32)}));
    const std::int32_t missing = -7;
    const std::pair<std::int64_t, int> runs[] = {{1, 70000},  {-30, 40},  {32760, 20},
                                                 {99990, 30}, {65530, 3}, {5, 100005}};
    for (auto [name, bps, offset] : {std::tuple{name16, 2, 12 + 24 + 9 + 8}, std::tuple{name8, 1, 44},
                                     std::tuple{name24, 3, 44}, std::tuple{name32, 4, 12 + 24 + 9 + 8}}) {
        SampleReader one(static_cast<std::uint16_t>(bps), static_cast<std::uint32_t>(offset));
        SampleReader many(static_cast<std::uint16_t>(bps), static_cast<std::uint32_t>(offset));
        ASSERT_TRUE(one.open(name));
        ASSERT_TRUE(many.open(name));
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{16384}, std::size_t{200000}}) {
            for (auto [n, count] : runs) {
                const std::vector<int> want = segment(one, n, count, missing);
                std::vector<std::int32_t> got(count);
                many.seek(n);
                std::size_t read = 0;
                for (std::size_t k = 0; k < got.size(); k += piece)
                    read += many.read(got.data() + k, std::min(piece, got.size() - k), missing);
                EXPECT_EQ(std::vector<int>(got.begin(), got.end()), want) << bps << " " << piece << " " << n;
                EXPECT_EQ(read, static_cast<std::size_t>(std::count_if(want.begin(), want.end(), [](int v) {
                              return v != missing;
                          })));
            }
        }
    }
    // Nothing to read: every value is `missing`.
    SampleReader closed(2, 44), odd(5, 44);
    ASSERT_TRUE(odd.open(name16));
    std::int32_t v[3] = {1, 2, 3};
    EXPECT_EQ(closed.read(v, 3, missing), 0u);
    EXPECT_EQ(odd.read(v, 3, missing), 0u);
    EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{missing, missing, missing}));
}

TEST(SampleReader, SixteenBitValuesAreThoseOfThirtyTwoForNarrowSamplesAndNoneForWide)
{
    // The 16-bit block and positioned reads of 8- and 16-bit files give the values of the 32-bit
    // reads, past the ends too; for 24- and 32-bit files every value is `missing` and none is read.
    testsupport::TempDir dir;
    std::mt19937 rng(13);
    Bytes data;
    for (int i = 0; i < 100003; ++i)
        data.push_back(static_cast<std::uint8_t>(rng()));
    for (const int b : {1, 2, 3, 4}) {
        const auto bps = static_cast<std::uint16_t>(b);
        SCOPED_TRACE(bps);
        const std::string name = dir.file("n" + std::to_string(bps) + ".wav");
        testsupport::writeFile(name, riff({fmtchunk(1, 1, 8000, 8u * bps), chunk("odd ", {1}), chunk("data", data)}));
        SampleReader wide(bps, 53), narrow(bps, 53);
        ASSERT_TRUE(wide.open(name));
        ASSERT_TRUE(narrow.open(name));
        for (auto [n, count] : {std::pair{std::int64_t{-5}, 70000}, std::pair{std::int64_t{3000}, 70000}}) {
            std::vector<std::int32_t> w(static_cast<std::size_t>(count));
            std::vector<std::int16_t> v(static_cast<std::size_t>(count)), at(static_cast<std::size_t>(count));
            wide.seek(n);
            narrow.seek(n);
            const std::size_t got = wide.read(w.data(), w.size(), -7);
            const std::size_t gotnarrow = narrow.read(v.data(), v.size(), -7);
            const std::size_t gotat = narrow.readat(n, at.data(), at.size(), -7);
            if (bps <= 2) {
                EXPECT_EQ(std::vector<int>(v.begin(), v.end()), std::vector<int>(w.begin(), w.end()));
                EXPECT_EQ(std::vector<int>(at.begin(), at.end()), std::vector<int>(w.begin(), w.end()));
                EXPECT_EQ(gotnarrow, got);
                EXPECT_EQ(gotat, got);
            } else {
                EXPECT_GT(got, 0u);
                EXPECT_EQ(std::count(v.begin(), v.end(), -7), count);
                EXPECT_EQ(std::count(at.begin(), at.end(), -7), count);
                EXPECT_EQ(gotnarrow, 0u);
                EXPECT_EQ(gotat, 0u);
            }
        }
    }
}

TEST(SampleReader, ReadAtMatchesOneAtATimeAndKeepsThePosition)
{
    // Stretches read at a position against the same stretches read one sample at a time: before the
    // file, across the old block edges, a half sample at the end (the 16-bit file ends one byte into
    // a sample), past the end; 8- and 16-bit. A sequential read after each goes on where seek left it.
    testsupport::TempDir dir;
    std::mt19937 rng(5);
    Bytes data16, data8;
    for (int i = 0; i < 70001; ++i) {
        const unsigned a = rng() & 0xFFFF, b = rng() & 0xFF;
        put16(data16, a == 0xFFF9 ? 0 : a);
        data8.push_back(static_cast<std::uint8_t>(b == 121 ? 0 : b));
    }
    Bytes file16 = riff({fmt16(), chunk("data", data16)});
    file16.push_back(0x55);  // half a sample after the data
    const std::string name16 = dir.file("at16.wav"), name8 = dir.file("at8.wav");
    testsupport::writeFile(name16, file16);
    testsupport::writeFile(name8, riff({fmtchunk(1, 1, 8000, 8), chunk("data", data8)}));
    const std::int32_t missing = -7;
    const std::pair<std::int64_t, int> runs[] = {{1, 256},   {-30, 40},    {32760, 20}, {70000, 5},
                                                 {69990, 1}, {80000, 300}, {5, 70010},  {40000, 0}};
    for (auto [name, bps] : {std::tuple{name16, 2}, std::tuple{name8, 1}}) {
        SampleReader one(static_cast<std::uint16_t>(bps), 44), at(static_cast<std::uint16_t>(bps), 44);
        ASSERT_TRUE(one.open(name));
        ASSERT_TRUE(at.open(name));
        at.seek(1000);
        for (auto [n, count] : runs) {
            const std::vector<int> want = segment(one, n, count, missing);
            std::vector<std::int32_t> got(static_cast<std::size_t>(count) + 1, 12345);
            const std::size_t read = at.readat(n, got.data(), static_cast<std::size_t>(count), missing);
            EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + count), want) << bps << " " << n;
            EXPECT_EQ(got[static_cast<std::size_t>(count)], 12345) << "nothing written past the stretch";
            EXPECT_EQ(read, static_cast<std::size_t>(std::count_if(want.begin(), want.end(), [](int v) {
                          return v != missing;
                      })));
        }
        // The same stretches read through a scratch each, by two threads at once from one reader.
        std::vector<std::int32_t> got[2][std::size(runs)];
        SampleReader::Scratch scratch[2];
        auto readall = [&](int t) {
            for (std::size_t r = 0; r < std::size(runs); ++r) {
                got[t][r].assign(static_cast<std::size_t>(runs[r].second), 12345);
                std::as_const(at).readat(runs[r].first, got[t][r].data(), got[t][r].size(), missing, scratch[t]);
            }
        };
        std::thread second(readall, 1);
        readall(0);
        second.join();
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(scratch[t].error, 0);
            for (std::size_t r = 0; r < std::size(runs); ++r)
                EXPECT_EQ(std::vector<int>(got[t][r].begin(), got[t][r].end()),
                          segment(one, runs[r].first, runs[r].second, missing))
                    << "thread " << t << ", " << bps << " " << runs[r].first;
        }
        std::int32_t s = 0;
        ASSERT_TRUE(at.read(s));
        EXPECT_EQ(s, segment(one, 1000, 1)[0]) << "readat moved the position";
    }
    // A scratch's failed read becomes the reader's error, unless the reader has one already.
    SampleReader kept(2, 44);
    ASSERT_TRUE(kept.open(name8));
    SampleReader::Scratch failed;
    failed.error = EIO;
    kept.keeperror(SampleReader::Scratch{});
    EXPECT_EQ(kept.error(), 0) << "a scratch without a failure leaves the reader clean";
    kept.keeperror(failed);
    EXPECT_EQ(kept.error(), EIO);
    failed.error = EAGAIN;
    kept.keeperror(failed);
    EXPECT_EQ(kept.error(), EIO) << "the first failure is kept";
    std::int32_t v[2] = {1, 2};
    SampleReader closed(2, 44);
    EXPECT_EQ(closed.readat(1, v, 2, missing), 0u);
    EXPECT_EQ(std::vector<int>(v, v + 2), (std::vector<int>{missing, missing}));
}

TEST(SampleReader, RunsStopAtTheFirstSampleThatCannotBeRead)
{
    // Runs read in pieces against one sample at a time: the same values up to the first failure,
    // whether the file ends inside a block, at a block edge or before the run starts; after it the
    // position stands behind the failed sample, as read() leaves it.
    testsupport::TempDir dir;
    Bytes data;
    for (int i = 0; i < 70001; ++i)
        put16(data, static_cast<unsigned>(i * 37) & 0xFFFF);
    data.push_back(0x55);  // half a sample at the end
    const std::string name = dir.file("run.wav");
    testsupport::writeFile(name, riff({fmt16(), chunk("odd ", {1}), chunk("data", data)}));
    const std::uint32_t offset = 12 + 24 + 9 + 8;
    const std::pair<std::int64_t, int> runs[] = {{1, 70001}, {1, 80000}, {65530, 10000},
                                                 {70001, 3}, {70002, 5}, {-3, 10}};
    for (std::size_t piece : {std::size_t{1}, std::size_t{1000}, std::size_t{100000}}) {
        for (auto [n, count] : runs) {
            SampleReader one(2, offset), run(2, offset);
            ASSERT_TRUE(one.open(name));
            ASSERT_TRUE(run.open(name));
            std::vector<int> want = segment(one, n, count);
            want.erase(std::find(want.begin(), want.end(), 99999), want.end());
            std::vector<std::int32_t> got(static_cast<std::size_t>(count));
            run.seek(n);
            std::size_t read = 0;
            for (std::size_t k = 0; k < got.size(); k += piece) {
                const std::size_t want_here = std::min(piece, got.size() - k);
                const std::size_t here = run.readrun(got.data() + k, want_here);
                read += here;
                if (here < want_here)
                    break;
            }
            got.resize(read);
            EXPECT_EQ(std::vector<int>(got.begin(), got.end()), want) << piece << " " << n;
            // The next read is the one after the failed sample, or after the run when none failed.
            one.seek(n + static_cast<std::int64_t>(read) + (read < static_cast<std::size_t>(count) ? 1 : 0));
            std::int32_t a = 1, b = 1;
            EXPECT_EQ(one.read(a), run.read(b)) << piece << " " << n;
            EXPECT_EQ(a, b);
        }
    }
}
