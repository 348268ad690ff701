#pragma once
// The analyser's program-wide state: the current signal, the views' plotted flags and mappings, the
// grid switch, and what the windows keep between events. The settings themselves live only as the
// texts of the parameter windows' fields.
#include <cstdint>
#include <string>

#include <vector>

#include "core/dsp/windowshape.h"
#include "core/plot/plotmap.h"
#include "core/wav/samplereader.h"

// Pointer and band of one view's interaction.
struct ViewInput {
    int mousex = 0, mousey = 0;  // last pointer position over the paint box; key events use it
    Band band;
};

struct AnalysisState {
    std::string currentfile = "test.wav";  // the open dialog's file name: the current signal

    // Signal descriptor, written only by the reader.
    double samplerate = 0;  // Hz
    std::uint16_t nchannels = 0;
    std::uint16_t bytespersample = 0;     // bits per sample / 8
    std::uint32_t dataoffset = 0;         // file offset of the first sample (32 bits: data may start anywhere)
    std::uint32_t nsamples = 0;           // samples of the data chunk that the file holds
    fileio::FileIdentity signalidentity;  // the file as the reader saw it; a later reading must see the same

    std::int16_t signalok = 0;            // the descriptor describes currentfile
    std::int16_t waveplotted = 0;         // the waveform view holds a complete drawing matching wavemap
    std::int16_t spectrogramplotted = 0;  // the same for the spectrogram and spectrogrammap
    std::int16_t spectrumplotted = 0;     // the same for the spectrum and spectrummap
    std::int16_t showgrid = 1;            // the views draw their dotted grid
    std::int16_t showscales = 0;          // key T: the views label their scales (off at start)
    // The file each view's last complete drawing was made from.
    fileio::FileIdentity wavedrawn, spectrogramdrawn, spectrumdrawn;

    // Key L: the frequency axis of the spectrogram (vertical) or the spectrum (horizontal) is
    // logarithmic; each view has its own, linear at start.
    std::int16_t spectrogramlogaxis = 0, spectrumlogaxis = 0;
    // Key V: what the spectrum shows: 0 one segment (at start), 1 the average, 2 the peak hold of the
    // spectrogram's segments.
    std::int16_t spectrummode = 0;

    PlotMap wavemap, spectrogrammap, spectrummap;

    // Colour index of a scaled amplitude in the spectrogram: levelscale * v + leveloffset.
    double levelscale = 0, leveloffset = 0;

    // Mean of the unscaled analysis window for the current choice and length (used by the parabolic one).
    double windowmean = 0;

    // Spectrogram colours: red plane, green plane, blue plane of 256 bytes each.
    std::uint8_t palette[768] = {};

    int firstactivated = 0;  // the main window's first activation has run

    ViewInput waveinput, spectrograminput, spectruminput;

    // Working storage of the drawings, kept so that no drawing allocates; none of it is a setting.
    SampleReader signalfile;  // the current signal while one event reads it
    // The spectrum's segment (maxsegment doubles), from the first 64-byte boundary in it on (see
    // segmentbuffer).
    std::vector<double> segment = std::vector<double>(16384 + 8);
    WindowWeights windowweights;  // the weights of the last analysis window applied
};

// The one instance. Tests reset it with `state() = AnalysisState{}`.
AnalysisState& state();

// A signal as the reader described it: what reading its samples and drawing it needs.
struct SignalDesc {
    std::string file;
    double samplerate = 0;  // Hz
    std::uint16_t bytespersample = 0;
    std::uint32_t dataoffset = 0;
    std::uint32_t nsamples = 0;
    fileio::FileIdentity identity;  // the file as the reader saw it
};

// The current signal's descriptor (currentfile and the descriptor the reader wrote).
SignalDesc currentsignal();
