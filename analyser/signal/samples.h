#pragma once
// Sample segments of the current signal. One program-wide reader, `signalfile`, is opened on
// `currentfile` with the descriptor the chunk walk wrote, used and closed again within one event:
//   if (!opensignal()) return;  seeksample(first);  readsample(s) per sample;  closesignal();
#include <cstddef>
#include <cstdint>

#include "core/wav/samplereader.h"

// Opens currentfile with the current descriptor (bytespersample, dataoffset) at sample 1.
// When it cannot be opened, logs "File <currentfile> not found" and a line with the system's reason,
// and returns false. When it is no longer the file the reader read (another file under the name, or
// the file cut, grown or rewritten: device, inode, size or modification time differ), logs one line
// asking to read it again and returns false. Nothing is drawn or written from it then.
bool opensignal();
// The same for the signal `signal` describes.
struct SignalDesc;
bool opensignal(const SignalDesc& signal);

// Positions at sample n, numbered from 1 (see SampleReader::seek for n below 1).
void seeksample(std::int64_t n);

// Reads the next sample, a signed value of its own size's range (8 bits give -128..127, 16 bits
// -32768..32767, 24 and 32 bits their full ranges); false with s unchanged when no whole sample is
// there (past the end of the file). The caller substitutes its own value and goes on.
bool readsample(std::int32_t& s);

// Reads the next n samples into s: the values of n calls of readsample, with `missing` for each that
// would fail, read a block at a time. Returns how many were read.
std::size_t readsamples(std::int32_t* s, std::size_t n, std::int32_t missing);
// The same as 16-bit values, for signals of 8 and 16 bits (SampleReader::read).
std::size_t readsamples(std::int16_t* s, std::size_t n, std::int16_t missing);

// Reads the `count` samples from sample n on into s, as seeksample(n) and `count` calls of readsample
// would (with `missing` for each that would fail), with one read of just their bytes and without
// moving the position that seeksample set: for short stretches far apart. Returns how many were read.
std::size_t readsamplesat(std::int64_t n, std::int32_t* s, std::size_t count, std::int32_t missing);
// The same as 16-bit values, for signals of 8 and 16 bits (SampleReader::readat).
std::size_t readsamplesat(std::int64_t n, std::int16_t* s, std::size_t count, std::int16_t missing);

// readsamplesat for drawings that read on several threads: the bytes and any error go through the
// thread's own scratch, so threads with one each may call it at once while the signal is open (and
// nothing else reads it meanwhile). After them, keepreaderror(scratch) for each, so that
// closesignal reports a read that failed.
std::size_t readsamplesat(std::int64_t n, std::int32_t* s, std::size_t count, std::int32_t missing,
                          SampleReader::Scratch& scratch);
void keepreaderror(const SampleReader::Scratch& scratch);

// Closes the file; harmless when it is not open. A read that failed rather than met the end of the
// file (one that would have waited) is reported in one line then.
void closesignal();

// Closes the signal file when the scope ends, on every path (a conversion error included).
struct SignalCloser {
    SignalCloser() = default;
    SignalCloser(const SignalCloser&) = delete;
    SignalCloser& operator=(const SignalCloser&) = delete;
    ~SignalCloser() { closesignal(); }
};
