/*
 * Reads one WAV file with the analyser's reader and turns the result into an Outcome, either as
 * the reader's own log lines or as one JSON object. The log is captured while the file is read and
 * also supplies the reason when the reader gives none. A refused file still yields its text or
 * JSON, and the error line added to it is what makes it count as failed.
 */
#include "cli/info.h"

#include <nlohmann/json.hpp>

#include "analyser/signal/readfile.h"
#include "cli/logcapture.h"
#include "core/text/printable.h"

namespace tessik {

namespace {

const char* verdictname(const SignalRead& s)
{
    // Tested before the verdict, so a file that could not be opened is "unreadable" whatever its
    // verdict holds.
    if (!s.opened)
        return "unreadable";
    switch (s.verdict) {
    case WavVerdict::Valid: return "valid";
    case WavVerdict::NotRiff: return "not-riff";
    case WavVerdict::NotWave: return "not-wave";
    case WavVerdict::DataBeforeFormat: return "data-before-format";
    case WavVerdict::UnsupportedFormat: return "unsupported-format";
    case WavVerdict::Stereo: return "stereo";
    case WavVerdict::UnsupportedSampleSize: return "unsupported-sample-size";
    case WavVerdict::NoData: return "no-data";
    case WavVerdict::EmptyData: return "empty-data";
    case WavVerdict::ReadError: return "read-error";
    }
    return "";
}

}  // namespace

Outcome infofile(const std::string& input, bool json)
{
    // Must exist before the read, since it keeps only lines logged during its lifetime.
    LogCapture log;
    const SignalRead s = readsignalfile(input);
    Outcome r;
    if (!json) {
        for (const std::string& line : log.lines)
            r.out += line + "\n";
    } else {
        // Names and ids are written as the log shows them: JSON needs valid UTF-8, which a file name
        // need not be; a name that is not UTF-8 keeps its bytes as '?'.
        nlohmann::json j;
        j["name"] = strings::terminaltext(input);
        j["verdict"] = verdictname(s);
        j["reason"] = s.ok() ? "" : strings::terminaltext(s.reason);
        const SignalDescriptor& d = s.descriptor;
        if (s.opened) {
            j["format_tag"] = s.facts.formattag;
            j["channels"] = d.nchannels;
            j["rate"] = d.samplerate;
            j["bits"] = s.facts.bits;
            j["samples"] = d.nsamples;
            // Zero for a refused file or a zero rate, which also keeps the division from a zero
            // divisor.
            j["duration"] = s.ok() && d.samplerate > 0 ? d.nsamples / d.samplerate : 0.0;
            nlohmann::json chunks = nlohmann::json::array();
            for (const WavChunk& c : s.facts.chunks)
                chunks.push_back({{"id", strings::terminaltext(c.id)}, {"size", c.size}, {"offset", c.offset}});
            j["chunks"] = chunks;
        }
        r.out = j.dump() + "\n";
    }
    if (!s.ok())
        r.errors.push_back("tessik: " + strings::printable(input) + ": " + (s.reason.empty() ? log.last() : s.reason));
    return r;
}

}  // namespace tessik
