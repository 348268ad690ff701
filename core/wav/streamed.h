#pragma once
// The one rule by which every walk over a WAV file's chunks (the reader's and the player's) tells a
// file whose writer streamed it, and could not go back to fill in the sizes once it knew them.
#include <cstdint>

// A RIFF size of 0 (the size as it stood before anything was written) or FFFFFFFFh (the largest,
// for a length not known): the chunks run to the end of the file.
inline bool streamedriff(std::uint32_t riffsize)
{
    return riffsize == 0 || riffsize == 0xFFFFFFFFu;
}

// A data chunk's size that gives no length, so that its samples run to the end of the file:
// FFFFFFFFh in any file, and 0 in a streamed one, whose writer left it as it left the RIFF size.
inline bool unknownsize(std::uint32_t datasize, bool streamed)
{
    return datasize == 0xFFFFFFFFu || (datasize == 0 && streamed);
}
