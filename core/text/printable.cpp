#include "core/text/printable.h"

#include <cstdint>

namespace strings {

namespace {

// The format characters (Unicode general category Cf): invisible, they reorder the text around them
// (the bidirectional controls U+202A..U+202E, U+2066..U+2069), join or split it (U+200B..U+200D) or
// hide in it (U+FEFF, U+00AD). Ranges of the Unicode 15 character database, first and last included.
constexpr std::uint32_t formatranges[][2] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool hidden(std::uint32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029)
        return true;
    for (const auto& r : formatranges)
        if (c >= r[0] && c <= r[1])
            return true;
    return false;
}

// The code point of the well-formed UTF-8 sequence at text[i], with its length in `len`; 0 bytes
// when the bytes there are not one (they are then kept as they are).
std::uint32_t decode(std::string_view text, std::size_t i, std::size_t& len)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char c = byte(0);
    len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
        len = 0;
        return 0;
    }
    std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            len = 0;
            return 0;
        }
        cp = cp << 6 | (byte(k) & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        len = 0;
        return 0;
    }
    return cp;
}

// Outside text with every hidden character as one '?'; bytes that are not UTF-8 are kept, or shown as
// '?' too when `hideundecodable` is.
std::string shown(std::string_view text, bool hideundecodable)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 0;
        const std::uint32_t c = decode(text, i, len);
        if (len == 0) {
            out += hideundecodable ? '?' : text[i];
            ++i;
            continue;
        }
        if (hidden(c))
            out += '?';
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

std::string printable(std::string_view text)
{
    return shown(text, false);
}

std::string terminaltext(std::string_view text)
{
    return shown(text, true);
}

}  // namespace strings
