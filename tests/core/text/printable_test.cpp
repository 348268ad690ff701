// Outside text shown in one log line: control characters become '?', everything else stays.
#include "core/text/printable.h"

#include <gtest/gtest.h>

#include <string>

TEST(Printable, ControlCharactersShowAsOneQuestionMarkEach)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"fake.wav\nThe file fake.wav is valid", "fake.wav?The file fake.wav is valid"},
        {"a\r\nb\tc\x1b[2Jd", "a??b?c?[2Jd"},
        {std::string("nul\0end", 7), "nul?end"},
        {"del\x7f", "del?"},
        {"next\xc2\x85line", "next?line"},               // U+0085, a C1 control
        {"c1\xc2\x80\xc2\x9f", "c1??"},                  // the first and last C1 controls
        {"sep\xe2\x80\xa8par\xe2\x80\xa9", "sep?par?"},  // U+2028, U+2029
        // Kept: letters of UTF-8 names, the characters next to the ranges, bytes that are not UTF-8.
        {"Gr\xc3\xbc\xc3\x9f/\xe6\x97\xa5\xe6\x9c\xac.wav", "Gr\xc3\xbc\xc3\x9f/\xe6\x97\xa5\xe6\x9c\xac.wav"},
        {"\xc2\xa0nbsp \xe2\x80\xa7 \xe2\x80\xaf", "\xc2\xa0nbsp \xe2\x80\xa7 \xe2\x80\xaf"},
        {"\xe2\x81\xa5 \xe2\x81\xb0 \xef\xbb\xbe \xf3\xa0\x82\x80",
         "\xe2\x81\xa5 \xe2\x81\xb0 \xef\xbb\xbe \xf3\xa0\x82\x80"},
        {"latin1 \xe9\x85 end\xc2", "latin1 \xe9\x85 end\xc2"},
        {"  Format tag 0001h:  ", "  Format tag 0001h:  "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strings::printable(c.in), c.out) << c.in;
}

// The invisible format characters (Unicode category Cf) would reorder or hide parts of a displayed
// line: "evil\u202Evaw.txt" shows as "evilxt.wav". Each shows as one '?'; overlong or surrogate
// encodings of them are not characters and stay as bytes.
TEST(Printable, FormatCharactersShowAsOneQuestionMarkEach)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"evil\xe2\x80\xaevaw.txt", "evil?vaw.txt"},                   // U+202E RIGHT-TO-LEFT OVERRIDE
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "????"},  // U+202A..U+202D
        {"\xe2\x81\xa6"
         "a\xe2\x81\xa7"
         "b\xe2\x81\xa8"
         "c\xe2\x81\xa9",
         "?a?b?c?"},  // U+2066..U+2069 isolates
        {"zero\xe2\x80\x8bwidth\xe2\x80\x8c\xe2\x80\x8d\xe2\x80\x8e\xe2\x80\x8f", "zero?width????"},  // U+200B..U+200F
        {"\xef\xbb\xbf"
         "bom",
         "?bom"},                                                  // U+FEFF
        {"soft\xc2\xadhyphen", "soft?hyphen"},                     // U+00AD
        {"arabic\xd8\x80\xd8\x9c", "arabic??"},                    // U+0600, U+061C
        {"word\xe2\x81\xa0joiner\xe2\x81\xa4", "word?joiner?"},    // U+2060, U+2064
        {"tag\xf3\xa0\x80\x81\xf3\xa0\x81\xbf", "tag??"},          // U+E0001, U+E007F
        {"interlinear\xef\xbf\xb9\xef\xbf\xbb", "interlinear??"},  // U+FFF9, U+FFFB
        {"overlong \xe0\x80\xae", "overlong \xe0\x80\xae"},
        {"surrogate \xed\xa0\x80", "surrogate \xed\xa0\x80"},
        {"cut \xe2\x80", "cut \xe2\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strings::printable(c.in), c.out) << c.in;
}

// Text for a terminal: what printable hides, and also every byte that is not UTF-8, since a terminal
// not set to UTF-8 takes 0x80..0x9F as controls (0x9B opens a control sequence, as ESC [ does).
TEST(Printable, TerminalTextAlsoHidesBytesThatAreNotUtf8)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"-\x1b]2;x\x07\x1b[2J", "-?]2;x??[2J"},  // a title and a clear screen
        {"csi\x9b"
         "2J",
         "csi?2J"},                                                                      // the one-byte CSI
        {"latin1 \xe9\x85 end\xc2", "latin1 ?? end?"},                                   // not UTF-8, cut sequence
        {"evil\xe2\x80\xaevaw.txt", "evil?vaw.txt"},                                     // U+202E
        {"overlong \xe0\x80\xae", "overlong ???"},                                       // not a character
        {"Gr\xc3\xbc\xc3\x9f \xe6\x97\xa5.wav", "Gr\xc3\xbc\xc3\x9f \xe6\x97\xa5.wav"},  // letters stay
        {"--frobnicate", "--frobnicate"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strings::terminaltext(c.in), c.out) << c.in;
}
