#pragma once
// The main menu's commands and the one-time start-up work.
#include <string>
#include <vector>

// The items of the main menu, by their number in it.
enum class Command : unsigned {
    readsignal = 1,
    plotwaveform = 2,
    plotspectrogram = 3,
    plotspectrum = 4,
    filtersignal = 5,
    playwavefile = 6,
    recordwavefile = 7,
    setmixer = 8,
    messages = 9,
    quit = 10,
};

// One item of the main menu: its command, its name and its caption.
struct MenuRow {
    Command command;
    const char* name;
    const char* caption;
};

// The main menu's items in their order, each with its command: the one list the menu is built from.
const std::vector<MenuRow>& menurows();

// Performs one menu command; a number outside 1..10 does nothing.
void runcommand(Command command);

// Reads the named file as command 1 does once it is chosen in the open dialog: the dialog keeps the
// name, it becomes the current file, and readsignal reports it.
void readfile(const std::string& name);

// Files dropped onto a window: the first is read as by readfile, and one line says how many others
// were ignored. No file, nothing happens.
void readdropped(const std::vector<std::string>& files);

// Files named on the command line: the first is read, as by readfile, at the first activation,
// after the version line and the palette; one line says how many others were ignored.
void readatstart(const std::vector<std::string>& files);

// Shows the working windows, logs the version line, loads the palette and reads the file named on
// the command line, if any. Runs on the main window's first activation only.
void firstactivation();

// Sets the upcalls of the floors below (analyser/model/upcalls.h) to the shell's actions.
void connectupcalls();

// The version line logged at start-up.
extern const char* const versionline;
