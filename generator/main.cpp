// vobrin: the test-signal generator. One window; the message loop runs until "Quit" or the window closes.
#include <cstdio>
#include <memory>

#include "core/text/cmdline.h"
#include "generator/window.h"
#include "platform/app.h"

int main(int argc, char** argv)
{
    const cmdline::Program program{"vobrin", "",
                                   "Writes a test signal (three sweeps, noise, an alternating tone) to a 16-bit mono\n"
                                   "WAV file and plays it."};
    const cmdline::Parsed args = cmdline::parse(program, argc, argv);
    if (args.action != cmdline::Parsed::Action::run)
        return cmdline::answer(program, args, stdout, stderr);
    std::string why;
    // Checked before the Application is constructed, so a missing display ends in a message on
    // stderr and status 1.
    if (!plat::Application::displayNamed(why)) {
        std::fprintf(stderr, "vobrin: %s; start it in a graphical session, or under xvfb-run\n", why.c_str());
        return 1;
    }
    plat::Application app(argc, argv);
    app.setTitle("Vobrin");
    // Declared after app, so it is destroyed before app when main returns.
    std::unique_ptr<Tfmain> window;
    // The global fmain is set only once the constructor has returned; a constructor that throws
    // never reaches that assignment, which the null check below relies on.
    plat::Application::guard([&] {
        window = std::make_unique<Tfmain>();
        fmain = window.get();
        app.setMainForm(fmain);
        fmain->show();
    });
    if (!fmain)
        return 1;
    const int status = app.run();
    // Cleared while the window still exists, so the global never points to a destroyed window.
    fmain = nullptr;
    return status;
}
