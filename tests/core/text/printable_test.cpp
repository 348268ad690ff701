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
        {"\xc2\xa0nbsp \xe2\x80\xa7 \xe2\x80\xaa", "\xc2\xa0nbsp \xe2\x80\xa7 \xe2\x80\xaa"},
        {"latin1 \xe9\x85 end\xc2", "latin1 \xe9\x85 end\xc2"},
        {"  Format tag 0001h:  ", "  Format tag 0001h:  "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strings::printable(c.in), c.out) << c.in;
}
