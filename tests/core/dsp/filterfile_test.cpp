// The filter file reader and the log lines it leads to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dsp/filterfile.h"

namespace {

using Status = FilterFile::Status;
using Lines = std::vector<std::string>;

// Builds a valid filter text at 11025 Hz. The biquads share A to B (1 to 5) and differ only in H,
// which holds the biquad's own number, so a test can tell which one it is looking at. Each label
// such as "A=" is a word of its own, with a space before its number.
std::string biquads(int count)
{
    std::string text = "SR=11025\nBiquads " + std::to_string(count) + "\n";
    for (int i = 1; i <= count; ++i)
        text += "A= 1 C= 2 F= 3 L= 4 B= 5 H= " + std::to_string(i) + "\n";
    return text;
}

TEST(FilterFile, HeaderWordRateAndSeparator)
{
    struct Case {
        const char* text;
        Status status;
        double rate;
    };
    // The word before the count is free: "n" serves as well as "Biquads". In "SR8000" the 8 goes
    // as separator and "000" is read as 0, so the file is accepted with rate 0.
    const Case cases[] = {
        {"SR=8000 n 0", Status::ok, 8000},
        {"SR 8000 n 0", Status::ok, 8000},
        {"  \n SR:8000.5\nn 0", Status::ok, 8000.5},
        {"SR8000 n 0", Status::ok, 0},  // the separator step takes the 8
        {"SR= -4.5e3 n 0", Status::ok, -4500},
        {"sr=8000 n 0", Status::notsr, 0},
        {"S =8000 n 0", Status::notsr, 0},
        {"S", Status::notsr, 0},
        {"", Status::notsr, 0},
        {"SR", Status::norate, 0},
        {"SR=", Status::norate, 0},
        {"SR=abc n 0", Status::norate, 0},
        {"SR=1e999 n 0", Status::norate, 0},
        {"SR=8000", Status::nocount, 8000},
        {"SR=8000 Biquads", Status::nocount, 8000},
        {"SR=8000 Biquads=2", Status::nocount, 8000},  // the label swallows the count
    };
    for (const Case& c : cases) {
        const FilterFile f = parsefilterfile(c.text);
        EXPECT_EQ(f.status, c.status) << c.text;
        // The rate is compared only where the parser got past it; for the other outcomes the 0 in
        // the table is a filler.
        if (f.status == Status::ok || f.status == Status::nocount) {
            EXPECT_EQ(f.rate, c.rate) << c.text;
        }
    }
}

TEST(FilterFile, CoefficientsInFileOrder)
{
    const FilterFile f = parsefilterfile("SR=8000\nBiquads 2\n"
                                         "A1 0.5 C1 -1 F1 2e-3 L1 +4 B1 .5 H1 -1\n"
                                         "A2 6\tC2 7 F2 8\nL2 9 B2 10 H2 11");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.count, 2);
    ASSERT_EQ(f.sections.size(), 2u);
    const BiquadCoefficients& k = f.sections[0];
    EXPECT_EQ(k.a, 0.5);
    EXPECT_EQ(k.c, -1);
    EXPECT_EQ(k.f, 2e-3);
    EXPECT_EQ(k.l, 4);
    EXPECT_EQ(k.b, 0.5);
    EXPECT_EQ(k.h, -1);
    // Six values per section, so the second runs from A = 6 to H = 11 across the tab and the line
    // break.
    EXPECT_EQ(f.sections[1].a, 6);
    EXPECT_EQ(f.sections[1].h, 11);
}

TEST(FilterFile, CountsZeroNegativeThirtyAndThirtyOne)
{
    EXPECT_TRUE(parsefilterfile("SR=1 n 0").sections.empty());
    // A negative count is accepted and kept as read, but gives no sections.
    const FilterFile negative = parsefilterfile("SR=1 n -3");
    EXPECT_TRUE(negative.ok());
    EXPECT_EQ(negative.count, -3);
    EXPECT_TRUE(negative.sections.empty());

    const FilterFile thirty = parsefilterfile(biquads(30));
    EXPECT_TRUE(thirty.ok());
    EXPECT_EQ(thirty.sections.size(), 30u);
    // Index 29 is the thirtieth biquad, whose H is 30 because biquads() numbers from 1.
    EXPECT_EQ(thirty.sections[29].h, 30);

    EXPECT_EQ(parsefilterfile(biquads(31)).status, Status::toomany);
    // The text holds no coefficients, yet the answer is toomany and not nocoefficient: the count
    // is judged first.
    EXPECT_EQ(parsefilterfile("SR=1 n 32767").status, Status::toomany);
    // Beyond the 16-bit range the count is not a count at all.
    EXPECT_EQ(parsefilterfile("SR=1 n 32768").status, Status::nocount);
    EXPECT_EQ(parsefilterfile("SR=1 n -99999999999999999999999").status, Status::nocount);
    EXPECT_TRUE(parsefilterfile("SR=1 n -32768").ok());
}

TEST(FilterFile, MissingCoefficientNamesTheBiquadAndTheLetter)
{
    struct Case {
        const char* text;
        int section;
        char letter;
    };
    const Case cases[] = {
        {"SR=1 n 1", 1, 'A'},
        {"SR=1 n 1 A 1 C 2 F", 1, 'F'},
        {"SR=1 n 2 A 1 C 2 F 3 L 4 B 5 H 6 A 1 C 2 F 3 L 4 B 5", 2, 'H'},
        {"SR=1 n 1 A=1 C 2 F 3 L 4 B 5 H 6", 1, 'A'},  // "A=1" is one word: the number is missing
        {"SR=1 n 1 A 1 C x F 3 L 4 B 5 H 6", 1, 'C'},
    };
    // The section number counts from 1, and the letter is the first one without a readable number,
    // even when later ones are complete.
    for (const Case& c : cases) {
        const FilterFile f = parsefilterfile(c.text);
        EXPECT_EQ(f.status, Status::nocoefficient) << c.text;
        EXPECT_EQ(f.missingsection, c.section) << c.text;
        EXPECT_EQ(f.missingletter, c.letter) << c.text;
    }
}

TEST(FilterLog, LinesInOrderForEveryOutcome)
{
    EXPECT_EQ(filterlog(parsefilterfile("sr=1 n 0"), 8000), Lines{"Invalid filter file"});
    EXPECT_EQ(filterlog(parsefilterfile("SR=x"), 8000), Lines{"Invalid filter file: no sampling rate after SR"});

    // These lines appear once the rate has been read, whatever fails afterwards; the two refusals
    // above come before that and stand alone.
    const Lines head = {"Filter sampling rate: 11025 Hz", "Sample sampling rate: 8000 Hz",
                        "Reading filter coefficients"};
    Lines want = head;
    want.push_back("Invalid filter file: no valid number of biquads");
    EXPECT_EQ(filterlog(parsefilterfile("SR=11025 Biquads"), 8000), want);

    want = head;
    // The count is reported even when it is refused.
    want.push_back("The filter contains 31 biquads");
    want.push_back("Too many biquads (max=30)");
    EXPECT_EQ(filterlog(parsefilterfile(biquads(31)), 8000), want);

    want = head;
    want.push_back("The filter contains 2 biquads");
    want.push_back("Biquad coefficients:");
    want.push_back("A1=1 C1=2 F1=3 L1=4 B1=5 H1=1");
    want.push_back("A2=1 C2=2 F2=3 L2=4 B2=5 H2=2");
    EXPECT_EQ(filterlog(parsefilterfile(biquads(2)), 8000), want);

    // A biquad cut short: the whole ones are listed, then the one refusal.
    want.pop_back();
    // The last "B=" belongs to biquad 2, so the cut leaves it A, C, F and L. Its line, just
    // popped, gives way to the refusal, while the line of biquad 1 stays.
    want.push_back("Invalid filter file: biquad 2 has no coefficient B");
    EXPECT_EQ(filterlog(parsefilterfile(biquads(2).substr(0, biquads(2).rfind("B="))), 8000), want);

    EXPECT_EQ(filterlog(parsefilterfile("SR=44100.5 n -1"), 22050)[0], "Filter sampling rate: 44100.5 Hz");
    // With a single biquad the last log line is its coefficients; a small value is printed with an
    // exponent.
    EXPECT_EQ(filterlog(parsefilterfile("SR=1 n 1 A 1e-7 C 0 F 0 L 0 B 0 H -1"), 1).back(),
              "A1=1e-07 C1=0 F1=0 L1=0 B1=0 H1=-1");
}

}  // namespace
