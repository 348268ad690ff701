#pragma once
// The WAV chunk walk: reads a RIFF/WAVE header chunk by chunk, reports every chunk and every field
// of the format chunk as log lines, fills a signal descriptor and decides whether the file is a
// mono PCM file of 8-, 16-, 24- or 32-bit samples that the analyser can use; samples of fewer bits
// than their container (12 bits in 2 bytes, 20 in 3) are read as samples of the container. It knows
// nothing of windows or program state, so it can be run on any byte source (files, memory, a
// fuzzer's input).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/wav/bytesource.h"

// Where the samples of a file lie and what they are.
struct SignalDescriptor {
    double samplerate = 0;             // Hz, from the format chunk
    std::uint16_t nchannels = 0;       // from the format chunk
    std::uint16_t bytespersample = 0;  // containerbytes of the format chunk: mostly bits per sample / 8
    std::uint32_t dataoffset = 0;      // file offset of the first sample
    std::uint32_t nsamples = 0;        // samples the data chunk holds within the file (0 when bytespersample is 0)
    // What the last format chunk says the samples are, for a refusal's hint: its format tag, bits per
    // sample and, in the extensible format (FFFEh), the tag of its sub-format (1 PCM, 3 floating point).
    std::uint16_t formattag = 0;
    std::uint16_t bitspersample = 0;
    std::uint16_t subformat = 0;
};

enum class WavVerdict {
    Valid,
    NotRiff,                // "Not a RIFF format file"
    NotWave,                // "Not a WAVE file"
    DataBeforeFormat,       // "Format chunk not defined before data chunk"
    UnsupportedFormat,      // "Unsupported format": the last format tag met is not PCM (or none was met)
    Stereo,                 // "Stereo files are not supported": channels other than 1
    UnsupportedSampleSize,  // "Unsupported sample size: %u bits per sample...": not 8 or 16, nor up to 32
                            // bits in a block align of 1 to 4 bytes that holds them
    NoData,                 // "No data chunk found"
    EmptyData,              // "The data chunk holds no samples"
    ReadError,              // "The file could not be read: <reason>": a read failed (one that would wait, say)
};

// Receives one log line per call, without a line end.
using LogSink = std::function<void(const std::string&)>;

// What a walk met besides its lines, for a caller that reports it otherwise (tessik info --json):
// each chunk it looked at (at most the chunks it logs), the last format tag and sample size met.
struct WavChunk {
    std::string id;            // as the log shows it: bytes outside printable ASCII as '?'
    std::uint32_t size = 0;    // the size its header declares
    std::uint64_t offset = 0;  // the byte where its 8-byte header starts
};
struct WavFacts {
    std::vector<WavChunk> chunks;
    std::uint16_t formattag = 0;  // 0: no format chunk met
    std::uint16_t bits = 0;       // bits per sample of the last format chunk
};

// Walks the chunks of `in` from byte 0, logging "Reading file <name>:", the file size, each chunk and
// the fields of each format chunk, and writes the descriptor fields of `d` as their chunks are met
// (fields not met keep their values). A rejection ends with exactly one line that says why; an
// accepted file adds no line of its own, so the caller announces it after its own work, except one
// for samples in a larger container: "12 valid bits in 2-byte samples: read as 16-bit samples". Their
// valid bits are at the top and the low bits are taken as the file holds them, so the values, the
// limits and the full scale are those of the container's size. A file of other than 8 or 16 bits is
// refused when its block align is 0, above 4, or too small for its bits, with the reason in the
// refusal's line.
//
// The walk always ends: positions are 64-bit and only grow, a chunk whose 8-byte header cannot be
// read whole ends the walk, and no chunk past 8 + RIFF size is looked at. A RIFF size of 0, as a
// streaming writer leaves it, is read as FFFFFFFFh is: the chunks run to the end of the input (one
// line says so); see core/wav/streamed.h. The chunk after an odd-sized
// one starts after its pad byte, or right after its payload where a writer left the pad out (the rule
// of chunkpad.h, which the player's walk follows too). A chunk's fields are read only within its
// payload: a format field the payload (or the input) does not hold whole reads as 0. The data chunk's
// sample count is what the input really holds of it: no more than declared, no more than the input
// has from its start, all of it for the size FFFFFFFFh (and 0 in a streamed file), after which the
// walk ends; a count that differs from the declared one adds one line.
//
// The log is bounded: an ADPCM coefficient list shows its first 64 pairs and one line with the number
// of the rest; after 10000 lines further ones are only counted, and one line gives their number before
// the line that ends the walk; after 1000 chunks the walk writes one line with the number of further
// chunks, "Skipped <n> further chunks" ("Skipped at least <n> further chunks" when counting them
// would read more than 8 MiB), and ends as at the end of the file. A read that fails ends the walk
// with "The file could not be read: <reason>".
// `facts`, when given, receives the chunks and format met (filled even for a rejected file).
WavVerdict walkwav(ByteSource& in, const std::string& name, const LogSink& log, SignalDescriptor& d,
                   WavFacts* facts = nullptr);

// The bytes a sample of a format chunk takes in the file. PCM (tag 1) samples of 8 and 16 bits take
// bits / 8, whatever the block align; other PCM samples of up to 32 bits take their container, the
// block align, where it is 1 to 4 bytes and holds them (20 bits in 3 bytes, 24 in 4). Anything else:
// bits / 8, rounded down (a file the walk then refuses).
std::uint16_t containerbytes(std::uint16_t tag, std::uint16_t bits, std::uint16_t align);

// The log name of a format tag, e.g. "WAVE_FORMAT_PCM"; "WAVE_FORMAT_UNKNOWN" for tags not known.
const char* formattagname(std::uint16_t tag);
