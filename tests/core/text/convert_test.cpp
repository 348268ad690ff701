/*
 * Checks the conversions between field text and numbers in both directions. The readers must take
 * the whole text or throw a ConversionError that quotes it, and the writers must give exact
 * strings.
 */
#include <gtest/gtest.h>

#include "core/text/convert.h"
#include "core/text/format.h"

using strings::ConversionError;

TEST(Conversions, IntegersAcceptWholeDecimalTextWithBlanks)
{
    EXPECT_EQ(strings::strtoint("256"), 256);
    EXPECT_EQ(strings::strtoint("  -5 "), -5);
    EXPECT_EQ(strings::strtoint("+7"), 7);
    EXPECT_EQ(strings::strtoint("2147483647"), 2147483647);
}

TEST(Conversions, IntegersRejectOtherTextNamingIt)
{
    // Blanks may surround the number but not split it, as in "- 1"; 2147483648 is one above the
    // largest 32-bit int.
    for (const char* bad : {"2.5", "", " ", "abc", "12x", "1e3", "2147483648", "- 1", "0x10"}) {
        try {
            strings::strtoint(bad);
            // Reached only if nothing was thrown; it records the failure and lets the loop go on.
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

TEST(Conversions, RealsAcceptDecimalAndExponentForms)
{
    EXPECT_DOUBLE_EQ(strings::strtofloat("0.01"), 0.01);
    EXPECT_DOUBLE_EQ(strings::strtofloat(" -32768 "), -32768);
    EXPECT_DOUBLE_EQ(strings::strtofloat("1.5e+06"), 1.5e6);
    EXPECT_DOUBLE_EQ(strings::strtofloat(".5"), 0.5);
    EXPECT_DOUBLE_EQ(strings::strtofloat("5."), 5.0);
}

TEST(Conversions, RealsRejectOtherTextNamingIt)
{
    // C's strtod would take "inf", "nan" and "0x1p3", so these must be refused separately; 1e999
    // is beyond the range of a double.
    for (const char* bad : {"abc", "", "1,5", "inf", "nan", "1e", "0x1p3", "1e999", "--1", "."}) {
        try {
            strings::strtofloat(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid floating point value");
        }
    }
}

TEST(Conversions, NumberWriters)
{
    EXPECT_EQ(strings::fmtlg(0.01), "0.01");
    // Six significant digits round 1499999 up to 1.5e+06, so counts go through fmtcount, which
    // keeps every digit.
    EXPECT_EQ(strings::fmtlg(1499999), "1.5e+06");
    EXPECT_EQ(strings::fmtcount(1499999), "1499999");
    EXPECT_EQ(strings::fmtcount(4294967295.0), "4294967295");
    EXPECT_EQ(strings::fmtcount(-1998), "-1998");
    EXPECT_EQ(strings::fmtcount(2.5), "2.5");
    EXPECT_EQ(strings::fmtd(16384), "16384");
    const std::string longtext(1000, 'x');
    EXPECT_EQ(strings::format("Reading file %s:", longtext.c_str()), "Reading file " + longtext + ":");
}
