// tessikw: the signal analyser.
#include "analyser/model/windows.h"
#include "analyser/shell/windows.h"
#include "platform/app.h"

int main(int argc, char** argv)
{
    plat::Application app(argc, argv);
    app.setTitle("Tessik");
    plat::Application::guard([] { createwindows(); });
    if (!fwave)
        return 0;
    app.setMainForm(fwave);
    app.run();
    destroywindows();
    return 0;
}
