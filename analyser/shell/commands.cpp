#include "analyser/shell/commands.h"

#include "analyser/dsp/filter.h"
#include "analyser/model/log.h"
#include "analyser/model/palette.h"
#include "analyser/model/state.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/signal/reader.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "platform/app.h"

const char* const versionline = "Tessik, Version %s - signal analysis by the Tessik developers";

namespace {

void hideparameters()
{
    fpwave->hide();
    fpspectrum->hide();
    fpfft->hide();
}

void bringupspectrum()
{
    hideparameters();
    // Showing the window again invalidates cfft, whose paint handler draws the spectrum.
    ffft->hide();
    ffft->show();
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
    if (!filterrunning())
        return false;
    logprintf("The filter is running: read a signal once it has ended or been stopped");
    return true;
}

}  // namespace

void connectupcalls()
{
    upcalls() = {hideparameters, bringupspectrum, commitall};
}

void firstactivation()
{
    fspectrum->show();
    fpspectrum->show();
    fpwave->show();
    fmessages->show();
    logprintf(versionline, "2.0 - 8/7/2019");
    loadpalette();
}

void readfile(const std::string& name)
{
    if (readingrefused())
        return;
    fwave->fio->setFileName(name);
    state().currentfile = name;
    readsignal();
}

void readdropped(const std::vector<std::string>& files)
{
    if (files.empty() || readingrefused())
        return;
    readfile(files.front());
    if (files.size() > 1)
        logprintf("%zu more dropped files ignored: only the first is read", files.size() - 1);
}

void runcommand(Command command)
{
    switch (command) {
    case Command::readsignal:
        if (!readingrefused() && fwave->fio->execute())
            readfile(fwave->fio->fileName());
        break;
    case Command::plotwaveform: fpwave->show(); break;
    case Command::plotspectrogram: fpspectrum->show(); break;
    case Command::plotspectrum: fpfft->show(); break;
    case Command::filtersignal:
        ffilter->tinfile->setText(state().currentfile);
        ffilter->show();
        break;
    case Command::playwavefile:
        fsound->tsound->setText(state().currentfile);
        fsound->show();
        break;
    case Command::recordwavefile:
    case Command::setmixer: logprintf("Not implemented"); break;
    case Command::messages: fmessages->show(); break;
    case Command::quit: plat::Application::terminate(); break;
    default: break;
    }
}
