#pragma once
// Where the samples of a WAV file lie and how they are coded, as far as playing them needs. Plain
// C++ and stdio: the sound layer streams the samples from the file in blocks with this, so that a
// file of any size plays from a fixed buffer.
#include <cstdint>
#include <cstdio>

namespace plat {

enum class WavCoding {
    none,       // no format chunk before the data chunk, or no data chunk
    pcm,        // integer samples (also a WAVE_FORMAT_EXTENSIBLE file whose sub-format is PCM)
    ieeefloat,  // 32- or 64-bit floating point samples (also through the extensible sub-format)
    other,      // a compressed coding (ADPCM, A-law, mu-law, ...): the samples need decoding
};

struct WavLayout {
    WavCoding coding = WavCoding::none;
    std::uint32_t rate = 0;  // frames per second
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;        // bits per sample as the format chunk gives them
    std::uint16_t blockalign = 0;  // bytes per frame as the format chunk gives them
    std::uint64_t dataoffset = 0;  // file offset of the first sample
    std::uint64_t databytes = 0;   // bytes of the data chunk that lie within the file
};

// Walks the chunks of the open file `f` of `filesize` bytes from its start by the analyser's reader's
// rules, so that both take the same samples of a file: a "RIFF"/"WAVE" header, then chunks of an id,
// a 32-bit size and a payload, up to 8 + the RIFF size (beyond it only when no data chunk lies
// before it: streaming writers leave that size wrong) and at most 1000 chunks; the chunk after an
// odd-sized one starts after its pad byte, or right after it where the writer left the pad out
// (core/wav/chunkpad.h); the last format chunk and the last data chunk met count; a data chunk before
// any format chunk or starting beyond 4 GiB gives no layout. A data chunk that claims more than the
// file holds is cut at the end of the file, and the size FFFFFFFFh runs to it. A file that is no WAV
// file, or has no data chunk, gives coding none.
WavLayout wavlayout(std::FILE* f, std::uint64_t filesize);

// Bytes per sample in the file for a layout that can be streamed as it is (or with 24-bit samples
// widened to 32 bits): PCM of 8, 16, 24 or 32 bits or 32-bit float, 1 to 8 channels, a rate above 0
// and frames packed without gaps (blockalign = channels * bytes per sample). 0 for any other layout.
int streambytes(const WavLayout& l);

// Why a layout cannot be streamed as it is, in a few words ("a block align of 0", ...), or nullptr
// when it can.
const char* whyunplayable(const WavLayout& l);

}  // namespace plat
