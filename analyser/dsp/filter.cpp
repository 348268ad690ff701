#include "dsp/filter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dsp/biquad.h"
#include "dsp/filterfile.h"
#include "dsp/filterio.h"
#include "platform/convert.h"
#include "shell/log.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "signal/samplereader.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool readtext(const std::string& name, std::string& text)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Output samples collected before they go to the file in blocks.
class SampleWriter {
public:
    SampleWriter(std::FILE* f, int b) : file_(f), b_(b) { buffer_.reserve(blocksize); }
    ~SampleWriter() { flush(); }
    void put(int w)
    {
        buffer_.push_back(static_cast<std::uint8_t>(w));
        if (b_ == 2)
            buffer_.push_back(static_cast<std::uint8_t>(w >> 8));
        if (buffer_.size() >= blocksize)
            flush();
    }
    void flush()
    {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }

private:
    static constexpr std::size_t blocksize = 64 * 1024;
    std::FILE* file_;
    int b_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace

void bapplyfilterClick()
{
    const AnalysisState& st = state();
    if (!st.signalok) {
        logprintf("Read the input file first, for verification");
        return;
    }
    const std::string infile = ffilter->tinfile->text();
    const std::string outfile = ffilter->toutfile->text();
    const std::string filtername = ffilter->tfilter->text();
    if (samefile(infile, outfile)) {
        logprintf("The input and output files must be different");
        return;
    }

    // The whole filter file is read and checked before anything is written.
    std::string text;
    if (!readtext(filtername, text)) {
        logprintf("File %s not found", filtername.c_str());
        return;
    }
    const FilterFile filter = parsefilterfile(text);
    for (const std::string& line : filterlog(filter, st.samplerate))
        logprintf("%s", line.c_str());
    if (!filter.ok())
        return;

    // The stretch: First sample .. First sample + Segments, inside the samples of the signal.
    const double firstvalue = std::trunc(plat::strtofloat(ffilter->tfxmin->text()));
    const double lastvalue = std::trunc(firstvalue + plat::strtofloat(ffilter->tfxdelta->text()));
    if (lastvalue < firstvalue) {
        logprintf("Segments must not be negative");
        return;
    }
    if (firstvalue < 1 || lastvalue > st.nsamples) {
        logprintf("Samples %s to %s lie outside the signal (samples 1 to %s)", plat::fmtcount(firstvalue).c_str(),
                  plat::fmtcount(lastvalue).c_str(), plat::fmtcount(st.nsamples).c_str());
        return;
    }
    const std::int64_t first = static_cast<std::int64_t>(firstvalue);
    const std::int64_t last = static_cast<std::int64_t>(lastvalue);

    SampleReader input(st.bytespersample, st.dataoffset);
    if (!input.open(infile)) {
        logprintf("File %s not found", infile.c_str());
        return;
    }
    File output(std::fopen(outfile.c_str(), "wb"));
    if (!output) {
        logprintf("Impossible to open file %s", outfile.c_str());
        return;
    }

    const int b = st.bytespersample;
    const auto header = wavheader(st.bytespersample, static_cast<std::uint32_t>(last - first + 1), st.samplerate);
    std::fwrite(header.data(), 1, header.size(), output.get());
    input.seek(first);
    logprintf("Filtering %s with filter %s...", infile.c_str(), filtername.c_str());

    BiquadCascade cascade(filter.sections);
    cascade.reset();
    {
        SampleWriter writer(output.get(), b);
        int previous = 0;  // the last sample written, as read back; fed in past the end of the file
        for (std::int64_t k = first; k <= last; ++k) {
            std::int16_t s;
            const double x = input.read(s) ? s : previous;
            const int w = outputsample(cascade.run(x), b);
            writer.put(w);
            previous = writtenvalue(w, b);
        }
    }
    output.reset();
    input.close();
    logprintf("Filtered sample saved as %s", outfile.c_str());
}

void bpointsClick()
{
    if (ffilter->openfilter->execute())
        ffilter->tfilter->setText(ffilter->openfilter->fileName());
}
