/*
 * Reads a filter file in a single forward pass and reports on it in log lines. Items holds the
 * read position, and parsefilterfile calls it in the order of the format; the first item that
 * fails sets the status and ends the parse, keeping what was read before. filterlog uses that
 * status to decide which fields of the FilterFile can be printed.
 */
#include "core/dsp/filterfile.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "core/text/format.h"

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// The items of the text, read the way formatted input reads them.
class Items {
public:
    // Just a view is kept, so the text must outlive the Items.
    explicit Items(std::string_view text) : text_(text) { }

    // A word of at most `limit` characters (0: no limit) after any blanks.
    bool word(std::string& w, std::size_t limit = 0)
    {
        skipblanks();
        w.clear();
        // Characters past the limit stay for the next item: from "SR=8000" a limit of 2 takes "SR"
        // and leaves "=8000".
        while (pos_ < text_.size() && !blank(text_[pos_]) && (limit == 0 || w.size() < limit))
            w += text_[pos_++];
        return !w.empty();
    }

    // Exactly one character, blank or not.
    bool character()
    {
        if (pos_ >= text_.size())
            return false;
        ++pos_;
        return true;
    }

    // A decimal real number after any blanks: sign, digits with an optional point, exponent
    // (an exponent mark without digits is left to the next item).
    bool real(double& v)
    {
        skipblanks();
        // p runs ahead and pos_ moves on to it only on success, so a failed read consumes no more
        // than the blanks and leaves v alone.
        std::size_t p = pos_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-'))
            negative = text_[p++] == '-';
        // The sign stays out of the range given to from_chars, which accepts no '+'.
        const std::size_t start = p;
        std::size_t digits = 0;
        for (; p < text_.size() && digit(text_[p]); ++p)
            ++digits;
        if (p < text_.size() && text_[p] == '.')
            for (++p; p < text_.size() && digit(text_[p]); ++p)
                ++digits;
        // "5." and ".5" are numbers, a lone "." is not.
        if (digits == 0)
            return false;
        if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
            std::size_t e = p + 1;
            if (e < text_.size() && (text_[e] == '+' || text_[e] == '-'))
                ++e;
            if (e < text_.size() && digit(text_[e])) {
                while (e < text_.size() && digit(text_[e]))
                    ++e;
                p = e;
            }
        }
        // A number beyond the range of a double (1e999) counts as no number.
        double value = 0;
        const auto [end, err] = std::from_chars(text_.data() + start, text_.data() + p, value);
        if (err != std::errc{} || end != text_.data() + p)
            return false;
        v = negative ? -value : value;
        pos_ = p;
        return true;
    }

    // A decimal integer after any blanks; values beyond the range of long saturate.
    bool integer(long& v)
    {
        skipblanks();
        std::size_t p = pos_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-'))
            negative = text_[p++] == '-';
        if (p >= text_.size() || !digit(text_[p]))
            return false;
        // A value above limit is set back to limit at the next digit, so value * 10 + 9 cannot
        // overflow. An oversized number therefore does not come out exact, but it stays at or
        // above limit, far outside the 16-bit range that parsefilterfile accepts.
        constexpr long limit = std::numeric_limits<long>::max() / 10 - 9;
        long value = 0;
        for (; p < text_.size() && digit(text_[p]); ++p)
            value = value > limit ? limit : value * 10 + (text_[p] - '0');
        v = negative ? -value : value;
        pos_ = p;
        return true;
    }

private:
    void skipblanks()
    {
        while (pos_ < text_.size() && blank(text_[pos_]))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

FilterFile parsefilterfile(std::string_view text)
{
    FilterFile f;
    Items items(text);
    std::string word;
    if (!items.word(word, 2) || word != "SR") {
        f.status = FilterFile::Status::notsr;
        return f;
    }
    if (!items.character() || !items.real(f.rate)) {
        f.status = FilterFile::Status::norate;
        return f;
    }
    // The count is a 16-bit signed integer: a number outside that range is no count.
    if (!items.word(word) || !items.integer(f.count) || f.count < -32768 || f.count > 32767) {
        f.status = FilterFile::Status::nocount;
        return f;
    }
    // Refused before any coefficient is read; count stays set because filterlog prints it.
    if (f.count > BiquadCascade::maxsections) {
        f.status = FilterFile::Status::toomany;
        return f;
    }
    // The letters serve to name a missing item: labels in the file are not compared with them, so
    // the six numbers are taken by position.
    static constexpr char letters[6] = {'A', 'C', 'F', 'L', 'B', 'H'};
    for (long i = 1; i <= f.count; ++i) {
        double v[6];
        for (int k = 0; k < 6; ++k) {
            if (!items.word(word) || !items.real(v[k])) {
                f.status = FilterFile::Status::nocoefficient;
                f.missingsection = static_cast<int>(i);
                f.missingletter = letters[k];
                return f;
            }
        }
        // The order of v matches the fields a, c, f, l, b, h of BiquadCoefficients. A biquad cut
        // short does not get here, so sections holds whole ones.
        f.sections.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
    }
    // Text after the last biquad is ignored.
    return f;
}

std::vector<std::string> filterlog(const FilterFile& f, double samplerate)
{
    using Status = FilterFile::Status;
    std::vector<std::string> lines;
    // These two return alone, since no rate has been read that the lines below could show.
    switch (f.status) {
    case Status::notsr: return {"Invalid filter file"};
    case Status::norate: return {"Invalid filter file: no sampling rate after SR"};
    default: break;
    }
    lines.push_back(strings::format("Filter sampling rate: %lg Hz", f.rate));
    lines.push_back(strings::format("Sample sampling rate: %lg Hz", samplerate));
    lines.push_back("Reading filter coefficients");
    if (f.status == Status::nocount) {
        lines.push_back("Invalid filter file: no valid number of biquads");
        return lines;
    }
    lines.push_back(strings::format("The filter contains %ld biquads", f.count));
    if (f.status == Status::toomany) {
        lines.push_back(strings::format("Too many biquads (max=%d)", BiquadCascade::maxsections));
        return lines;
    }
    lines.push_back("Biquad coefficients:");
    int i = 0;
    for (const BiquadCoefficients& k : f.sections) {
        ++i;
        // %g rounds to six significant digits, so these lines can differ from the coefficients in
        // use.
        lines.push_back(strings::format("A%d=%g C%d=%g F%d=%g L%d=%g B%d=%g H%d=%g", i, k.a, i, k.c, i, k.f, i, k.l, i,
                                        k.b, i, k.h));
    }
    // The biquads before the incomplete one have been listed above.
    if (f.status == Status::nocoefficient)
        lines.push_back(
            strings::format("Invalid filter file: biquad %d has no coefficient %c", f.missingsection, f.missingletter));
    return lines;
}
