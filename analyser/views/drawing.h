#pragma once
// What drawing a view leaves besides its picture: whether the drawing is complete, the mapping of its
// plot, and what the view's window shows or keeps of it. The window's paint action keeps these in the
// shared state; a caller without windows may look at them or not.
#include <optional>
#include <string>

#include "core/plot/plotmap.h"

struct ViewDrawing {
    // Whether the picture is a complete drawing that matches `map`: false for one that could not be
    // mapped (the picture cleared); unset when the signal could not be read (the line says why).
    std::optional<bool> plotted;
    std::optional<PlotMap> map;  // the plot's mapping, once the drawing has one
    // The spectrogram: colour index of a scaled amplitude, levelscale * v + leveloffset.
    std::optional<double> levelscale, leveloffset;
    std::optional<std::string> caption;  // the spectrum: the caption of its window
};
