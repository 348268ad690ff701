/*
 * Picks a hint by the verdict and, for an unsupported format, by the format tag, then adds a sox
 * command built to suit the file's channel count.
 */
#include "core/wav/refusalhint.h"

namespace {

constexpr std::uint16_t pcmtag = 0x0001, floattag = 0x0003, extensibletag = 0xFFFE;

// The example command: sox reading in.wav and writing out.wav as plain PCM with `options`, mixed to
// one channel where the file has more.
std::string example(const SignalDescriptor& d, const std::string& options)
{
    std::string command = "sox in.wav -t wavpcm";
    if (!options.empty())
        command += " " + options;
    if (d.nchannels != 1)
        command += " -c 1";
    return " (for example: " + command + " out.wav)";
}

}  // namespace

std::string refusalhint(WavVerdict verdict, const SignalDescriptor& d)
{
    switch (verdict) {
    case WavVerdict::Stereo: return "Hint: mix the file to one channel first" + example(d, "");
    case WavVerdict::UnsupportedFormat: {
        const bool extensible = d.formattag == extensibletag;
        // An extensible header names the real sample kind in its subformat, so that is what gets
        // compared. Extensible stereo float, for example, ends in the floating-point hint with "-b
        // 24 -e signed-integer -c 1".
        const std::uint16_t kind = extensible ? d.subformat : d.formattag;
        // Mono PCM needs no sample conversion, so the command carries no options; the next case
        // differs only in the mixing.
        if (extensible && kind == pcmtag && d.nchannels == 1)
            return "Hint: the samples are fine; only the header must be rewritten as plain PCM" + example(d, "");
        if (extensible && kind == pcmtag)
            return "Hint: the samples are PCM; mix them to one channel and rewrite the header as plain PCM" +
                example(d, "");
        if (kind == floattag)
            return "Hint: convert the floating-point samples to 24-bit PCM first" +
                example(d, "-b 24 -e signed-integer");
        // Whatever is neither float nor extensible PCM lands here.
        return "Hint: convert the file to 16-bit PCM first" + example(d, "-b 16 -e signed-integer");
    }
    case WavVerdict::UnsupportedSampleSize:
        return "Hint: convert the file to 16- or 24-bit PCM first" + example(d, "-b 24 -e signed-integer");
    default: return {};
    }
}
