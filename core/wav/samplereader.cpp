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

}  // namespace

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

bool SampleReader::read(std::int16_t& s)
{
    const std::int64_t at = position_;
    position_ += bytespersample_;
    if (!file_ || at < 0 || (bytespersample_ != 1 && bytespersample_ != 2))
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
    const std::uint8_t* b = buffer_.data() + (at - bufstart_);
    if (bytespersample_ == 1)
        s = static_cast<std::int16_t>(b[0] - 128);
    else
        s = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
    return true;
}

std::size_t SampleReader::read(std::int16_t* s, std::size_t n, std::int16_t missing)
{
    std::size_t got = 0;
    for (std::size_t k = 0; k < n;) {
        const std::size_t m = convert(s + k, n - k);
        if (m == 0) {
            // Not in the block: one sample the ordinary way, which loads the next block or fails.
            std::int16_t v = 0;
            const bool ok = read(v);
            s[k++] = ok ? v : missing;
            got += ok;
            continue;
        }
        k += m;
        got += m;
    }
    return got;
}

std::size_t SampleReader::readat(std::int64_t n, std::int16_t* s, std::size_t count, std::int16_t missing)
{
    std::fill(s, s + count, missing);
    if (!file_ || (bytespersample_ != 1 && bytespersample_ != 2) || count == 0)
        return 0;
    n = std::clamp(n, -farsample, farsample);
    std::int64_t at = static_cast<std::int64_t>(dataoffset_) + static_cast<std::int64_t>(bytespersample_) * (n - 1);
    std::size_t k = 0;
    for (; k < count && at < 0; ++k)
        at += bytespersample_;  // samples before byte 0 fail
    const std::size_t want = (count - k) * bytespersample_;
    if (span_.size() < want)
        span_.resize(want);
    std::size_t got = 0;
    const int fd = fileno(file_.get());
    while (got < want) {
        const ssize_t r =
            pread(fd, span_.data() + got, want - got, static_cast<off_t>(at + static_cast<std::int64_t>(got)));
        if (r > 0) {
            got += static_cast<std::size_t>(r);
        } else if (r == 0) {
            break;  // the end of the file
        } else if (errno != EINTR) {
            if (error_ == 0)
                error_ = errno;
            break;
        }
    }
    const std::size_t whole = got / bytespersample_;
    const std::uint8_t* b = span_.data();
    std::int16_t* out = s + k;
    if (bytespersample_ == 1) {
        for (std::size_t j = 0; j < whole; ++j)
            out[j] = static_cast<std::int16_t>(b[j] - 128);
    } else {
        for (std::size_t j = 0; j < whole; ++j)
            out[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[2 * j] | (b[2 * j + 1] << 8)));
    }
    return whole;
}

std::size_t SampleReader::readrun(std::int16_t* s, std::size_t n)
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
std::size_t SampleReader::convert(std::int16_t* s, std::size_t n)
{
    const bool usable = bytespersample_ == 1 || bytespersample_ == 2;
    const std::int64_t inblock = file_ && usable && position_ >= bufstart_
        ? (bufstart_ + static_cast<std::int64_t>(buflen_) - position_) / bytespersample_
        : 0;
    if (inblock <= 0)
        return 0;
    const std::size_t m = std::min(static_cast<std::size_t>(inblock), n);
    const std::uint8_t* b = buffer_.data() + (position_ - bufstart_);
    if (bytespersample_ == 1) {
        for (std::size_t j = 0; j < m; ++j)
            s[j] = static_cast<std::int16_t>(b[j] - 128);
    } else if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(s, b, 2 * m);
    } else {
        for (std::size_t j = 0; j < m; ++j)
            s[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[2 * j] | (b[2 * j + 1] << 8)));
    }
    position_ += static_cast<std::int64_t>(m) * bytespersample_;
    return m;
}
