#pragma once
// Building the analyser's nine windows (declared in analyser/model/windows.h): their controls, their
// handlers, and what the floors below reach through the shell (the log's sink, the upcalls).
#include <vector>

// The windows, in start-up order: fwave, fmessages, fpspectrum, fpwave, fpfft, fspectrum, ffilter, ffft,
// fsound.
enum class Window {
    mainwindow,
    messages,
    spectrogramparameters,
    waveformparameters,
    spectrumparameters,
    spectrogram,
    filter,
    spectrum,
    sound,
};

// One window of the table: its id, the name of its pointer, its caption, how it is made, found and
// ended, and whether it is a tool window of the main window (kept above it, no taskbar entry).
namespace plat {
class Form;
}
struct WindowRow {
    Window id;
    const char* name;
    const char* caption;
    plat::Form* (*create)();  // makes the window and sets its pointer
    plat::Form* (*form)();    // the window, or null while it does not exist
    void (*destroy)();        // deletes it, if it exists, and clears its pointer
    bool tool;
};

// The nine windows in start-up order: the one list that creating, destroying and the tool windows
// follow. A new window is a row here (and its class in analyser/model/windows.h).
const std::vector<WindowRow>& windowrows();

// Creates the nine windows, hidden, in start-up order; sends the log to the memo of fmessages, sets
// the upcalls, makes the others tool windows of fwave and has a file dropped on any of them read.
void createwindows();

// The same for the given windows only (tests of one view): fmessages takes the log when it is among
// them; the tool windows and the drop need fwave.
void createwindows(const std::vector<Window>& which);

// Deletes the windows that exist, in reverse order; the log goes back to standard error and the
// upcalls do nothing.
void destroywindows();
