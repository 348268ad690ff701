#pragma once
// The analyser's windows on a long recording, as the view benchmarks draw them.
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "analyser/model/palette.h"
#include "analyser/model/state.h"
#include "analyser/shell/windows.h"
#include "analyser/signal/reader.h"
#include "analyser/signal/summary.h"
#include "benchfiles.h"
#include "platform/app.h"

// Fresh windows with the shipped palette and the file read through readsignal, which sets every
// view's fields to the whole file and starts the waveform's summary.
struct Views {
    explicit Views(int minutes)
    {
        const std::string file = benchfile(minutes);
        state() = AnalysisState{};
        createwindows();
        char here[4096];
        if (!getcwd(here, sizeof here) || chdir(TESSIK_DATA_DIR) != 0)
            throw std::runtime_error("cannot enter " TESSIK_DATA_DIR);
        loadpalette();
        if (chdir(here) != 0)
            throw std::runtime_error("cannot go back to the working folder");
        state().currentfile = file;
        readsignal();
        if (state().signalok != 1 || state().nsamples != static_cast<std::uint32_t>(benchsamples(minutes)))
            throw std::runtime_error("the benchmark file was not accepted: " + file);
        // The waveform's summary, built in the background after a read, is ready before anything
        // is timed, and its build takes no processor from the figures.
        waitsummary();
        plat::Application::processEvents();
    }
    ~Views() { destroywindows(); }
    Views(const Views&) = delete;
    Views& operator=(const Views&) = delete;
};
