#pragma once
// The main menu's commands and the one-time start-up work.
#include <string>
#include <vector>

// Performs menu command 1..10 (Read signal, Plot waveform, Plot spectrogram, Plot spectrum, Filter
// signal, Play wave file, Record wave file, Set mixer, Messages, Quit); any other number does nothing.
void runcommand(unsigned command);

// Reads the named file as command 1 does once it is chosen in the open dialog: the dialog keeps the
// name, it becomes the current file, and readsignal reports it.
void readfile(const std::string& name);

// Files dropped onto a window: the first is read as by readfile, and one line says how many others
// were ignored. No file, nothing happens.
void readdropped(const std::vector<std::string>& files);

// Shows the working windows, logs the version line and loads the palette. Runs on the main window's
// first activation only.
void firstactivation();

// Hides fpwave, fpspectrum and fpfft, in this order.
void hideparameterwindows();

// "Plot" of the spectrum parameters, and the segment another view sends to the spectrum: hides the
// parameter windows and brings up the spectrum view, which redraws.
void showspectrum();

// The version line logged at start-up.
extern const char* const versionline;
