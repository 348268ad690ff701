#include "core/dsp/filterio.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

bool sametext(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string resolved(const std::string& name)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(name, ec);
    if (ec)
        p = std::filesystem::absolute(name, ec).lexically_normal();
    return p.string();
}

}  // namespace

int outputsample(double y, int b)
{
    const double m = b == 1 ? 127 : 32767;
    if (std::isnan(y))
        y = 0;
    if (y > m)
        y = m;
    if (y < -m)
        y = -m;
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
