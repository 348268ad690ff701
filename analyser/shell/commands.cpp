#include "analyser/shell/commands.h"

#include "analyser/model/log.h"
#include "analyser/model/palette.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/signal/reader.h"
#include "platform/app.h"

const char* const versionline = "Tessik, Version %s - signal analysis by the Tessik developers";

void hideparameterwindows()
{
    fpwave->hide();
    fpspectrum->hide();
    fpfft->hide();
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
    fwave->fio->setFileName(name);
    state().currentfile = name;
    readsignal();
}

void readdropped(const std::vector<std::string>& files)
{
    if (files.empty())
        return;
    readfile(files.front());
    if (files.size() > 1)
        logprintf("%zu more dropped files ignored: only the first is read", files.size() - 1);
}

void runcommand(unsigned command)
{
    switch (command) {
    case 1:
        if (fwave->fio->execute())
            readfile(fwave->fio->fileName());
        break;
    case 2: fpwave->show(); break;
    case 3: fpspectrum->show(); break;
    case 4: fpfft->show(); break;
    case 5:
        ffilter->tinfile->setText(state().currentfile);
        ffilter->show();
        break;
    case 6:
        fsound->tsound->setText(state().currentfile);
        fsound->show();
        break;
    case 7:
    case 8: logprintf("Not implemented"); break;
    case 9: fmessages->show(); break;
    case 10: plat::Application::terminate(); break;
    default: break;
    }
}

void showspectrum()
{
    hideparameterwindows();
    // Showing the window again invalidates cfft, whose paint handler draws the spectrum.
    ffft->hide();
    ffft->show();
}
