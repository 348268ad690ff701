#pragma once
// Keeping what the windows show: a view's picture as a PNG file or on the clipboard, the spectrum as
// CSV, the log as text. Every file goes through the safe save (a temporary file, renamed only when
// whole), and every write ends in one log line, success or failure.
#include <string>

#include "analyser/model/export.h"

namespace plat {
class Form;
class PaintBox;
}  // namespace plat

// The name a save dialog offers: the signal's file name without its folder and extension, a dash and
// `what` ("rec-waveform.png"); "tessik-<what>" before a signal is read.
std::string proposedname(const std::string& what);

// Ctrl+S in a view's window: asks for a name and saves the box's picture as PNG.
void savepicture(plat::Form& window, const plat::PaintBox& box, const std::string& view);

// Ctrl+C in a view's window: the box's picture to the clipboard, and one line.
void copypicture(const plat::PaintBox& box, const std::string& view);

// Ctrl+E in the Spectrum window: asks for a name and saves the spectrum as CSV. Before a signal is
// read: "Cannot save <name>: no spectrum to save; read a signal first". A signal whose file has gone
// or changed since it was read: opensignal's lines alone ("The file ... has changed since it was
// read; read it again"), and nothing is written.
void savespectrum();

// Ctrl+S in Messages: asks for a name and saves the log as UTF-8 text.
void savelog();
