// vobrin: the test-signal generator. One window; the message loop runs until "Quit" or the window closes.
#include <memory>

#include "generator/window.h"
#include "platform/app.h"

int main(int argc, char** argv)
{
    plat::Application app(argc, argv);
    app.setTitle("Vobrin");
    std::unique_ptr<Tfmain> window;
    plat::Application::guard([&] {
        window = std::make_unique<Tfmain>();
        fmain = window.get();
        app.setMainForm(fmain);
        fmain->show();
    });
    if (!fmain)
        return 1;
    const int status = app.run();
    fmain = nullptr;
    return status;
}
