#pragma once
// Outside text (a file name, a typed field) made safe to show inside one line of a message log.
#include <string>
#include <string_view>

namespace strings {

// The text with every control character shown as one '?': the C0 controls (tab, line feed, carriage
// return, escape...), DEL, the C1 controls U+0080..U+009F, the line and paragraph separators U+2028
// and U+2029, which a text box would also break a line at, and the invisible format characters
// (category Cf: the bidirectional controls that reorder a displayed line, U+202A..U+202E and
// U+2066..U+2069, the zero-width ones U+200B..U+200F, U+FEFF, ...). Everything else, the letters of
// UTF-8 names and bytes that are not UTF-8 included, is kept as it is.
std::string printable(std::string_view text);

// The same for text written to a terminal: bytes that are not UTF-8 show as '?' as well, since a
// terminal that is not set to UTF-8 takes the bytes 0x80..0x9F (0x9B, say, which opens a control
// sequence) as controls.
std::string terminaltext(std::string_view text);

}  // namespace strings
