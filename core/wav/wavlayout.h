#pragma once
// Where the samples of a WAV file lie and how they are coded, as far as playing them needs: the walk
// the player makes over a file before it streams the samples in blocks from a fixed buffer.
#include <cstdint>

#include "core/wav/bytesource.h"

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

// Walks the chunks of `in` (its size() bytes) from its start and returns the layout of the samples;
// coding none for a file that is no WAV file, has no data chunk or has one it refuses. The rules:
//   - a "RIFF" id, the RIFF size, "WAVE"; then chunks of a 4-byte id, a 32-bit little-endian size and
//     that many payload bytes. After an odd-sized payload the next chunk starts after its pad byte,
//     or right after the payload where the writer left the pad out (core/wav/chunkpad.h);
//   - chunks are looked at up to 8 + the RIFF size, and past it only while no data chunk has been met;
//     never more than 1000 chunks, and never a chunk whose 8-byte header the input does not hold;
//   - the last format chunk and the last data chunk met count. Format fields that its payload does not
//     hold read as 0; an extensible format (FFFEh) takes the tag in the first two bytes of its
//     sub-format, and one too short to hold it is a compressed coding;
//   - a data chunk before any format chunk, or whose payload starts at or beyond 4 GiB, gives none;
//   - a RIFF size of 0 or FFFFFFFFh (a streamed file) runs to the end of the input;
//   - the data runs for its size, the size FFFFFFFFh, or 0 in a streamed file (a length its writer
//     did not know), to the end of the input, where the walk ends; never past the end of the input.
// So every sample it points at lies within the input; the walk reads at most 1000 chunk headers and
// their next bytes, and allocates nothing.
//
// Where the reader's walk (walkwav) accepts a file, both take the same data chunk at the same offset,
// and the same number of samples unless a format chunk after that data chunk changes the sample size.
// Three rules differ, because the player follows the RIFF layout as writers produce it and the reader
// follows the analyser's rules for a signal:
//   - the walk reads on past 8 + the RIFF size while it has found no data chunk, so that a file whose
//     writer gave a RIFF size too small still plays; the reader looks no further than the size the
//     header gives (both read a streamed file, RIFF size 0 or FFFFFFFFh, to its end);
//   - it takes every coding, channel count and sample size; whether the sound output can play them is
//     whyunplayable's decision below. The reader accepts only mono PCM files;
//   - the data is read as the last format chunk describes it, also one that follows the data; the
//     reader counts the samples by the format met before the data, as it writes the signal's
//     descriptor chunk by chunk.
// It logs nothing.
WavLayout wavlayout(ByteSource& in);

// The bytes one sample of one channel takes in the file, as the reader counts them: bits / 8, except
// for PCM samples of other than 8 or 16 bits (and at most 32) whose share of the block align is 1 to
// 4 bytes and holds them, which take that share, their container (12 bits in 2 bytes, 20 in 3, 24 in
// 4): their valid bits are at the top, so they play as samples of the container's size. 0 for PCM
// samples of up to 32 bits whose share does not hold them; bits / 8 rounded up above 32 bits.
int samplebytes(const WavLayout& l);

// Bytes per sample in the file for a layout that can be streamed as it is (or with 24-bit samples
// widened to 32 bits): PCM in samples of 1 to 4 bytes (samplebytes) or 32-bit float, 1 to 8 channels,
// a rate above 0 and frames packed without gaps (blockalign = channels * samplebytes). 0 for any other
// layout.
int streambytes(const WavLayout& l);

// Why a layout cannot be streamed as it is, in a few words ("a block align of 0", ...), or nullptr
// when it can.
const char* whyunplayable(const WavLayout& l);
