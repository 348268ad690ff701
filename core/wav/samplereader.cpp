#include "core/wav/samplereader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr std::size_t blocksize = 64 * 1024;

// Sample numbers further out than this lie beyond any file; clamping them keeps the position
// arithmetic far from overflow.
constexpr std::int64_t farsample = std::int64_t{1} << 44;

// The 24-bit sample whose three bytes are the low three of x, with its sign.
inline std::int32_t from24(std::uint64_t x)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << 8) >> 8;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
#define SAMPLES_SHUFFLE 1
// Four samples in 16 bytes: each sample's three bytes at the top of a 32-bit lane.
typedef std::uint8_t bytes16 __attribute__((vector_size(16)));
typedef std::int32_t ints4 __attribute__((vector_size(16)));

// The samples from 0 on, four at a time, as long as 16 bytes can be loaded from a group's start:
// the shuffle puts each sample's bytes at the top of its lane, and the arithmetic shift brings them
// down with their sign. Returns how many were converted. On x86-64 the function is compiled for
// SSSE3 (its byte shuffle), which canshuffle24 checks before it runs; compiled for the baseline,
// the shuffle would be taken apart byte by byte.
#if defined(__x86_64__)
__attribute__((target("ssse3")))
#endif
std::size_t
shuffle24(const std::uint8_t* from, std::size_t m, std::int32_t* s)
{
    std::size_t j = 0;
    for (; j + 6 <= m; j += 4) {  // bytes 3j .. 3j+15 lie within the samples up to j+5
        bytes16 b;
        std::memcpy(&b, from + 3 * j, sizeof b);
        const bytes16 spread = __builtin_shufflevector(b, b, 0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11);
        ints4 v;
        std::memcpy(&v, &spread, sizeof v);
        v >>= 8;
        std::memcpy(s + j, &v, sizeof v);
    }
    return j;
}
#endif

// Converts the m whole samples of b bytes (1 to 4) at `from` into s. The loops run over runs of a
// fixed number of samples, which the compiler turns into vector code also where it vectorises only
// loops without a remainder (GCC at -O2); the last few samples are converted one by one.
void decode(const std::uint8_t* from, std::size_t m, std::uint16_t b, std::int32_t* s)
{
    constexpr bool little = std::endian::native == std::endian::little;
    constexpr std::size_t run = 16;
    std::size_t j = 0;
    switch (b) {
    case 1:
        for (; j + run <= m; j += run) {
            std::uint8_t v[run];
            std::memcpy(v, from + j, sizeof v);
            for (std::size_t k = 0; k < run; ++k)
                s[j + k] = v[k] - 128;
        }
        for (; j < m; ++j)
            s[j] = from[j] - 128;
        return;
    case 2:
        if constexpr (little) {
            for (; j + run <= m; j += run) {
                std::int16_t v[run];
                std::memcpy(v, from + 2 * j, sizeof v);
                for (std::size_t k = 0; k < run; ++k)
                    s[j + k] = v[k];
            }
        }
        for (; j < m; ++j)
            s[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(from[2 * j] | (from[2 * j + 1] << 8)));
        return;
    case 3: decode24(from, m, s, true); return;
    default:
        if constexpr (little) {
            std::memcpy(s, from, 4 * m);
            return;
        }
        for (; j < m; ++j) {
            const std::uint8_t* p = from + 4 * j;
            s[j] = static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                             (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
        }
        return;
    }
}

// The same for 16-bit values, of 8- and 16-bit samples only (b = 1 or 2).
void decode(const std::uint8_t* from, std::size_t m, std::uint16_t b, std::int16_t* s)
{
    constexpr std::size_t run = 16;
    std::size_t j = 0;
    if (b == 1) {
        for (; j + run <= m; j += run) {
            std::uint8_t v[run];
            std::memcpy(v, from + j, sizeof v);
            for (std::size_t k = 0; k < run; ++k)
                s[j + k] = static_cast<std::int16_t>(v[k] - 128);
        }
        for (; j < m; ++j)
            s[j] = static_cast<std::int16_t>(from[j] - 128);
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(s, from, 2 * m);
        return;
    }
    for (; j < m; ++j)
        s[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(from[2 * j] | (from[2 * j + 1] << 8)));
}

// Whether samples of b bytes can be read as values of type T.
template <class T> bool fits(std::uint16_t b)
{
    return b >= 1 && b <= sizeof(T);
}

}  // namespace

bool canshuffle24()
{
#if defined(SAMPLES_SHUFFLE) && defined(__x86_64__)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has && std::endian::native == std::endian::little;
#elif defined(SAMPLES_SHUFFLE)
    return std::endian::native == std::endian::little;
#else
    return false;
#endif
}

void decode24(const std::uint8_t* from, std::size_t m, std::int32_t* s, bool shuffle)
{
    std::size_t j = 0;
#if defined(SAMPLES_SHUFFLE)
    if (shuffle && canshuffle24())
        j = shuffle24(from, m, s);
#else
    (void)shuffle;
#endif
    // Eight samples are 24 bytes: three 64-bit words, taken apart with shifts.
    if constexpr (std::endian::native == std::endian::little) {
        for (; j + 8 <= m; j += 8) {
            std::uint64_t w0, w1, w2;
            std::memcpy(&w0, from + 3 * j, 8);
            std::memcpy(&w1, from + 3 * j + 8, 8);
            std::memcpy(&w2, from + 3 * j + 16, 8);
            s[j] = from24(w0);
            s[j + 1] = from24(w0 >> 24);
            s[j + 2] = from24((w0 >> 48) | (w1 << 16));
            s[j + 3] = from24(w1 >> 8);
            s[j + 4] = from24(w1 >> 32);
            s[j + 5] = from24((w1 >> 56) | (w2 << 8));
            s[j + 6] = from24(w2 >> 16);
            s[j + 7] = from24(w2 >> 40);
        }
    }
    for (; j < m; ++j) {
        const std::uint8_t* p = from + 3 * j;
        s[j] = from24(std::uint64_t{p[0]} | (std::uint64_t{p[1]} << 8) | (std::uint64_t{p[2]} << 16));
    }
}

SampleReader::SampleReader(std::uint16_t bytespersample, std::uint32_t dataoffset)
    : bytespersample_(bytespersample), dataoffset_(dataoffset), position_(dataoffset)
{
}

void SampleReader::reset(std::uint16_t bytespersample, std::uint32_t dataoffset)
{
    close();
    bytespersample_ = bytespersample;
    dataoffset_ = dataoffset;
    position_ = dataoffset;
}

bool SampleReader::open(const std::string& name, std::string* why)
{
    close();
    file_ = fileio::openregular(name, why);
    if (!file_)
        return false;
    if (buffer_.size() != blocksize)
        buffer_.resize(blocksize);
    seek(1);
    return true;
}

void SampleReader::close()
{
    file_.reset();
    buflen_ = 0;
    bufend_ = false;
    error_ = 0;
}

void SampleReader::seek(std::int64_t n)
{
    n = std::clamp(n, -farsample, farsample);
    position_ = static_cast<std::int64_t>(dataoffset_) + static_cast<std::int64_t>(bytespersample_) * (n - 1);
}

// Loads the block of the file that starts at byte `at`; false when nothing could be read there.
bool SampleReader::fill(std::int64_t at)
{
    bufstart_ = at;
    buflen_ = 0;
    bufend_ = true;
    if (fseeko(file_.get(), static_cast<off_t>(at), SEEK_SET) != 0)
        return false;
    errno = 0;
    buflen_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
    bufend_ = buflen_ < buffer_.size();
    if (bufend_ && std::ferror(file_.get())) {
        // A failed read is not the end of the file: it is remembered, and the block is tried again
        // at the next sample outside it.
        if (error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        std::clearerr(file_.get());
        bufend_ = false;
    }
    return buflen_ > 0;
}

bool SampleReader::read(std::int32_t& s)
{
    const std::int64_t at = position_;
    position_ += bytespersample_;
    if (!file_ || at < 0 || !usable())
        return false;
    const std::int64_t end = at + bytespersample_;
    const std::int64_t bufstop = bufstart_ + static_cast<std::int64_t>(buflen_);
    const bool inbuffer = at >= bufstart_ && end <= bufstop;
    if (!inbuffer) {
        if (bufend_ && at >= bufstart_)
            return false;  // the file ends inside the buffer: nothing whole lies here
        if (!fill(at) || static_cast<std::int64_t>(buflen_) < bytespersample_)
            return false;
    }
    decode(buffer_.data() + (at - bufstart_), 1, bytespersample_, &s);
    return true;
}

template <class T> std::size_t SampleReader::readblock(T* s, std::size_t n, T missing)
{
    if (!fits<T>(bytespersample_)) {
        // Samples wider than T are not read: every one fails, as an unusable size does.
        std::fill(s, s + n, missing);
        position_ += static_cast<std::int64_t>(n) * bytespersample_;
        return 0;
    }
    std::size_t got = 0;
    for (std::size_t k = 0; k < n;) {
        const std::size_t m = convert(s + k, n - k);
        if (m == 0) {
            // Not in the block: one sample the ordinary way, which loads the next block or fails.
            std::int32_t v = 0;
            const bool ok = read(v);
            s[k++] = ok ? static_cast<T>(v) : missing;
            got += ok;
            continue;
        }
        k += m;
        got += m;
    }
    return got;
}

std::size_t SampleReader::read(std::int32_t* s, std::size_t n, std::int32_t missing)
{
    return readblock(s, n, missing);
}

std::size_t SampleReader::read(std::int16_t* s, std::size_t n, std::int16_t missing)
{
    return readblock(s, n, missing);
}

template <class T>
std::size_t SampleReader::readspan(std::int64_t n, T* s, std::size_t count, T missing, std::vector<std::uint8_t>& bytes,
                                   int& error) const
{
    std::fill(s, s + count, missing);
    if (!file_ || !fits<T>(bytespersample_) || count == 0)
        return 0;
    n = std::clamp(n, -farsample, farsample);
    std::int64_t at = static_cast<std::int64_t>(dataoffset_) + static_cast<std::int64_t>(bytespersample_) * (n - 1);
    std::size_t k = 0;
    for (; k < count && at < 0; ++k)
        at += bytespersample_;  // samples before byte 0 fail
    const std::size_t want = (count - k) * bytespersample_;
    if (bytes.size() < want)
        bytes.resize(want);
    std::size_t got = 0;
    const int fd = fileno(file_.get());
    while (got < want) {
        const ssize_t r =
            pread(fd, bytes.data() + got, want - got, static_cast<off_t>(at + static_cast<std::int64_t>(got)));
        if (r > 0) {
            got += static_cast<std::size_t>(r);
        } else if (r == 0) {
            break;  // the end of the file
        } else if (errno != EINTR) {
            if (error == 0)
                error = errno;
            break;
        }
    }
    const std::size_t whole = got / bytespersample_;  // a partial sample at the end of the file is not read
    decode(bytes.data(), whole, bytespersample_, s + k);
    return whole;
}

std::size_t SampleReader::readat(std::int64_t n, std::int32_t* s, std::size_t count, std::int32_t missing)
{
    return readspan(n, s, count, missing, span_, error_);
}

std::size_t SampleReader::readat(std::int64_t n, std::int16_t* s, std::size_t count, std::int16_t missing)
{
    return readspan(n, s, count, missing, span_, error_);
}

std::size_t SampleReader::readat(std::int64_t n, std::int32_t* s, std::size_t count, std::int32_t missing,
                                 Scratch& scratch) const
{
    return readspan(n, s, count, missing, scratch.bytes, scratch.error);
}

std::size_t SampleReader::readrun(std::int32_t* s, std::size_t n)
{
    std::size_t k = 0;
    while (k < n) {
        const std::size_t m = convert(s + k, n - k);
        if (m > 0) {
            k += m;
            continue;
        }
        if (!read(s[k]))
            break;
        ++k;
    }
    return k;
}

// Converts the samples that lie whole in the loaded block from the current position on, at most n
// of them, into s; returns how many.
template <class T> std::size_t SampleReader::convert(T* s, std::size_t n)
{
    const std::int64_t inblock = file_ && usable() && position_ >= bufstart_
        ? (bufstart_ + static_cast<std::int64_t>(buflen_) - position_) / bytespersample_
        : 0;
    if (inblock <= 0)
        return 0;
    const std::size_t m = std::min(static_cast<std::size_t>(inblock), n);
    decode(buffer_.data() + (position_ - bufstart_), m, bytespersample_, s);
    position_ += static_cast<std::int64_t>(m) * bytespersample_;
    return m;
}
