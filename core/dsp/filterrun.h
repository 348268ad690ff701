#pragma once
// The filter's run without a window: a stretch of a WAV file passed through a cascade of biquads into
// a new WAV file of the same sample format, in three phases: the parameters and the stretch they give
// (filterstretch), the files opened and the header written (FilterPipeline's openinput, openoutput,
// begin), and the run of the samples (run).
//
// The run reads, filters and writes in blocks. The cascade runs on the caller's thread, whose chain
// from sample to sample bounds the speed; a second thread of the run reads ahead and writes behind
// it. Between blocks the run looks at a stop flag, reports how far it has come, and every 32 MiB of
// input checks that the input is still the file it opened. The output is written to a temporary file
// beside it (fileio::SaveFile) that takes its name only once every byte is on disk: a run that is
// stopped or fails leaves no output and no temporary file, and an existing file of that name as it
// was.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dsp/biquad.h"
#include "core/io/openpolicy.h"
#include "core/io/savefile.h"
#include "core/wav/samplereader.h"

// The filter window's settings as values, with the window's defaults.
struct FilterParams {
    std::string infile = "test.wav";         // the WAV file whose samples are filtered
    std::string filterfile = "filter1.mul";  // the filter file that holds the biquads
    std::string outfile = "filter1.wav";     // the WAV file written
    double first = 1;                        // the number of the first sample filtered; samples count from 1
    double segments = 1;                     // how many samples follow it: the stretch is first .. first + segments
};

// The signal whose layout the input is read with: the file last read and checked, whatever file the
// parameters name as input.
struct FilterSignal {
    std::uint16_t bytespersample = 2;  // 1 (unsigned, 128 as zero) to 4
    std::uint32_t dataoffset = 44;     // the byte where sample 1 starts
    double samplerate = 0;             // the output's header holds its integer part
    std::int64_t nsamples = 0;         // the samples of the signal: the stretch must lie within 1 .. nsamples
};

// The samples a run filters: first and first + segments of the parameters, each truncated toward
// zero (first .. last, both included).
struct FilterStretch {
    enum class Status {
        ok,
        negative,  // last comes before first: Segments below 0
        outside,   // first below 1 or last past the signal's samples (a value that is not a number too)
        toolong,   // more samples than a WAV file of the signal's sample size holds: its sizes are 32-bit
    };
    Status status = Status::ok;
    double first = 0, last = 0;
    std::int64_t fits = 0;  // the most samples a WAV file of the signal's sample size holds

    bool ok() const { return status == Status::ok; }
    // The samples of an ok() stretch.
    std::int64_t count() const { return static_cast<std::int64_t>(last) - static_cast<std::int64_t>(first) + 1; }
};

// The stretch of `params` in `signal`, its checks made in the order of Status.
FilterStretch filterstretch(const FilterParams& params, const FilterSignal& signal);

// One run of the filter: construct, openinput, openoutput, begin, run; then end() and the reasons.
// The object is not used from two threads at once: the thread that runs it may be another than the
// one that opened it, and the one that reads the end once run() has returned.
class FilterPipeline {
public:
    enum class End {
        saved,       // the output has its name
        stopped,     // the stop flag was set before the output got its name
        unreadable,  // a read of the input failed: inputerror() says why
        cut,         // the input ended before the stretch did: missing() is the first sample not read
        unwritable,  // a write, the flush or the renaming failed: outputerror() says why
        changed,     // the input is no longer the file opened (replaced, written to, touched)
        removed,     // the input's name is gone
        failed,      // not run yet, or left by an exception
    };

    // The stretch of `params` in `signal` (see stretch()), filtered through `sections` in order.
    FilterPipeline(const FilterParams& params, const FilterSignal& signal,
                   const std::vector<BiquadCoefficients>& sections);

    const FilterParams& params() const { return params_; }
    const FilterStretch& stretch() const { return stretch_; }

    // Opens params().infile for its samples, read with the signal's layout. False, with the reason in
    // `why` when given, when it cannot be opened or is not a regular file (fileio::openregular).
    bool openinput(std::string* why = nullptr);
    // What the open input is: the caller checks that it still is the signal read, or that it holds
    // the stretch.
    fileio::FileIdentity inputidentity() const { return input_.identity(); }

    // Creates the temporary file for params().outfile (fileio::SaveFile::open); nothing is created
    // for a stretch that is not ok(). False, with the reason in `why` when given.
    bool openoutput(std::string* why = nullptr);

    // Writes the 44-byte header (stretch().count() samples of the signal's size at the integer part
    // of its rate) and positions the input at the stretch's first sample. False when the header could
    // not be written (outputerror()); the temporary file is then gone.
    bool begin();

    // Filters the stretch into the output and gives it its name, unless `stop` is set meanwhile or
    // anything fails; returns how it ended (also end()). A run that ends otherwise than saved drops
    // its temporary file before it returns. After each block, progress(filtered) gets the samples
    // filtered so far, before the run looks at `stop` again. Once per object.
    using Progress = std::function<void(std::int64_t filtered)>;
    End run(const std::atomic<bool>& stop, const Progress& progress = {});

    End end() const { return end_; }
    std::int64_t missing() const { return missing_; }  // cut: the first sample that could not be read
    int inputerror() const { return input_.error(); }  // unreadable: the system's error number
    // unwritable: the reason
    const std::string& outputerror() const { return output_ ? output_->error() : outputerror_; }

private:
    End filter(const std::atomic<bool>& stop, const Progress& progress);
    End inputunchanged(const fileio::FileIdentity& atstart) const;

    FilterParams params_;
    FilterSignal signal_;
    FilterStretch stretch_;
    BiquadCascade cascade_;
    SampleReader input_;
    std::optional<fileio::SaveFile> output_;  // dropped, with its temporary file, by a run that ends unsaved
    std::string outputerror_;                 // its error() once dropped
    End end_ = End::failed;
    std::int64_t missing_ = 0;
};
