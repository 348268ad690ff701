/*
 * Turns menu choices, dropped files and command-line names into actions on the windows and the
 * shared state. The three ways of naming a signal meet in readfile, which refuses while the filter
 * runs. connectupcalls hands the helpers here to the floors below. The windows must exist before a
 * command or firstactivation runs, since their pointers are used unchecked.
 */
#include "analyser/shell/commands.h"

#include "analyser/dsp/filter.h"
#include "analyser/model/log.h"
#include "analyser/model/palette.h"
#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/shell/arrange.h"
#include "analyser/shell/viewevents.h"
#include "analyser/signal/reader.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "platform/app.h"

// Serves as a printf format in firstactivation: it must keep exactly one %s, filled there with the
// version text.
const char* const versionline = "Tessik, Version %s - signal analysis by the Tessik developers";

namespace {

void hideparameters()
{
    fpwave->hide();
    fpspectrum->hide();
    fpfft->hide();
}

// The segment another view sends: the spectrum is drawn in front, and the keyboard stays with the
// view the user works in.
void bringupspectrum()
{
    // Hidden first, so that the parameter windows are gone when showdrawing places the spectrum.
    hideparameters();
    // cfft's paint handler draws the spectrum.
    ffft->cfft->invalidate();
    showdrawing(*ffft, false);
}

// The waveform's commit step only clears its plotted flag.
void commitall()
{
    spectrogramcommit();
    state().waveplotted = 0;
    spectrumcommit();
}

// While the filter runs, the current signal stays as it is: reading one is refused with one line.
bool readingrefused()
{
    // The line is logged here, so a caller that gets true just returns.
    if (!filterrunning())
        return false;
    logprintf("The filter is running: read a signal once it has ended or been stopped");
    return true;
}

}  // namespace

const std::vector<MenuRow>& menurows()
{
    static const std::vector<MenuRow> rows = {
        {Command::readsignal, "Readsignal1", "Read signal"},
        {Command::plotwaveform, "Plotwaveform1", "Plot waveform"},
        {Command::plotspectrogram, "Plotspectrogram1", "Plot spectrogram"},
        {Command::plotspectrum, "Plotspectrum1", "Plot spectrum"},
        {Command::filtersignal, "Filtersignal1", "Filter signal"},
        {Command::playwavefile, "Playwavefile1", "Play wave file"},
        {Command::recordwavefile, "Recordwavefile1", "Record wave file"},
        {Command::setmixer, "Setmixer1", "Set mixer"},
        {Command::messages, "Messages1", "Messages"},
        {Command::quit, "Quit1", "Quit"},
    };
    return rows;
}

void connectupcalls()
{
    // Must follow the field order of UpCalls: the first three share one type, so swapping them
    // would still compile.
    upcalls() = {hideparameters, bringupspectrum, commitall, bringupdrawing};
}

namespace {
std::vector<std::string> startfiles;  // named on the command line, read at the first activation
}

void readatstart(const std::vector<std::string>& files)
{
    // Only stored: reading writes to the windows' fields and the log, so it waits for
    // firstactivation.
    startfiles = files;
}

void firstactivation()
{
    fspectrum->show();
    fpspectrum->show();
    fpwave->show();
    fmessages->show();
    logprintf(versionline, "2.0 - 8/7/2019");
    loadpalette();
    if (!startfiles.empty()) {
        // Moved to a local and cleared before the read, so the names are used once, whatever the
        // read sets off.
        const std::vector<std::string> files = std::move(startfiles);
        startfiles.clear();
        readfile(files.front());
        // Three names log "2 more files"; two log "1 more file", which is why the singular is
        // tested with size() == 2.
        if (files.size() > 1)
            logprintf("%zu more %s on the command line ignored: only the first is read", files.size() - 1,
                      files.size() == 2 ? "file" : "files");
    }
}

void readfile(const std::string& name)
{
    if (readingrefused())
        return;
    // readsignal gets no argument, so the dialog and the state must both hold the name before it
    // is called.
    fwave->fio->setFileName(name);
    state().currentfile = name;
    readsignal();
}

void readdropped(const std::vector<std::string>& files)
{
    // Asked here although readfile asks again: otherwise a refused drop of several files would
    // also log that only the first is read.
    if (files.empty() || readingrefused())
        return;
    readfile(files.front());
    if (files.size() > 1)
        logprintf("%zu more dropped %s ignored: only the first is read", files.size() - 1,
                  files.size() == 2 ? "file" : "files");
}

void runcommand(Command command)
{
    // A window a command shows takes the keyboard.
    auto bringup = [](plat::Form* form) {
        form->show();
        form->activate();
    };
    switch (command) {
    case Command::readsignal:
        // Refused before the dialog opens, so no choice is made in vain; a cancelled dialog leaves
        // the current signal alone.
        if (!readingrefused() && fwave->fio->execute())
            readfile(fwave->fio->fileName());
        break;
    case Command::plotwaveform: bringup(fpwave); break;
    case Command::plotspectrogram: bringup(fpspectrum); break;
    case Command::plotspectrum: bringup(fpfft); break;
    case Command::filtersignal:
        // Each run of the command writes the current signal's name over what was typed in the
        // field.
        ffilter->tinfile->setText(state().currentfile);
        bringup(ffilter);
        break;
    case Command::playwavefile:
        fsound->tsound->setText(state().currentfile);
        bringup(fsound);
        break;
    case Command::recordwavefile:
    case Command::setmixer: logprintf("Not implemented"); break;
    case Command::messages: bringup(fmessages); break;
    case Command::quit: plat::Application::terminate(); break;
    default: break;
    }
}
