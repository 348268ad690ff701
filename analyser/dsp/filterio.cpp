/*
 * Builds the header of a mono PCM WAV file, converts filtered values to stored samples and back,
 * and decides whether two names mean one file. The functions share no state. Names are compared as
 * text, then through the file system, then as resolved paths.
 */
#include "dsp/filterio.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// Least significant byte first, as WAV requires: 36 in four bytes gives 36, 0, 0, 0.
void put(std::uint8_t* p, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool sametext(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Also serves a file that does not exist yet: links are resolved in the part of the path that
// exists.
std::string resolved(const std::string& name)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(name, ec);
    if (ec)
        p = std::filesystem::absolute(name, ec).lexically_normal();
    return p.string();
}

}  // namespace

std::array<std::uint8_t, 44> wavheader(std::uint16_t b, std::uint32_t n, double samplerate)
{
    std::array<std::uint8_t, 44> h{};
    const std::uint32_t datasize = static_cast<std::uint32_t>(b) * n;
    const std::uint32_t rate = static_cast<std::uint32_t>(samplerate);
    std::uint8_t* p = h.data();
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            *p++ = static_cast<std::uint8_t>(s[i]);
    };
    auto number = [&](std::uint32_t v, int bytes) {
        put(p, v, bytes);
        p += bytes;
    };
    text("RIFF");
    number(datasize + 36, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);
    number(1, 2);
    number(rate, 4);
    number(rate * b, 4);
    number(b, 2);
    number(8u * b, 2);
    text("data");
    number(datasize, 4);
    return h;
}

int outputsample(double y, int b)
{
    const double m = b == 1 ? 127 : 32767;
    // NaN would pass both comparisons below, and converting it to int is undefined.
    if (std::isnan(y))
        y = 0;
    if (y > m)
        y = m;
    if (y < -m)
        y = -m;
    // 8-bit samples are unsigned around 128, so -127..127 becomes 1..255; -0.5 becomes 127.5 and
    // is stored as 127.
    if (b == 1)
        y += 128;
    return static_cast<int>(y);  // toward zero
}

int writtenvalue(int written, int b)
{
    return b == 1 ? written - 128 : written;
}

bool samefile(const std::string& a, const std::string& b)
{
    if (sametext(a, b))
        return true;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec)
        return true;
    return sametext(resolved(a), resolved(b));
}
