// tessikw: the signal analyser. `tessikw FILE` reads FILE at start-up as Read signal would.
#include <cstdio>

#include "analyser/model/windows.h"
#include "analyser/shell/commands.h"
#include "analyser/shell/windows.h"
#include "core/text/cmdline.h"
#include "platform/app.h"

// Answers the command line first, so an invocation that is not a run needs no display, then checks
// that a display is named before constructing the application. The windows are created next, and
// the event loop runs until it returns. Status 1 means no display.
int main(int argc, char** argv)
{
    const cmdline::Program program{
        "tessikw", "FILE",
        "Shows a mono WAV file as a waveform, a spectrogram and the spectrum of one segment;\n"
        "filters a stretch of it through a cascade of biquads and plays it.\n"
        "FILE is read at start-up, as Menu > Read signal reads a chosen file."};
    const cmdline::Parsed args = cmdline::parse(program, argc, argv);
    if (args.action != cmdline::Parsed::Action::run)
        return cmdline::answer(program, args, stdout, stderr);
    std::string why;
    if (!plat::Application::displayNamed(why)) {
        std::fprintf(stderr, "tessikw: %s; start it in a graphical session, or under xvfb-run\n", why.c_str());
        return 1;
    }
    plat::Application app(argc, argv);
    app.setTitle("Tessik");
    readatstart(args.files);
    plat::Application::guard([] { createwindows(); });
    // Without a main window there is nothing to run, so the program ends before the loop and skips
    // destroywindows.
    if (!fwave)
        return 0;
    app.setMainForm(fwave);
    app.run();
    destroywindows();
    return 0;
}
