/*
 * Passes calls from the lower floors up through one table of function pointers, null at first. An
 * entry not yet set is skipped; showdrawing alone then falls back to showing the window itself.
 */
#include "analyser/model/upcalls.h"

#include "platform/ui.h"

UpCalls& upcalls()
{
    static UpCalls calls;
    return calls;
}

void hideparameterwindows()
{
    if (upcalls().hideparameterwindows)
        upcalls().hideparameterwindows();
}

void showspectrum()
{
    if (upcalls().showspectrum)
        upcalls().showspectrum();
}

void commitparameters()
{
    if (upcalls().commitparameters)
        upcalls().commitparameters();
}

void showdrawing(plat::Form& window, bool keyboard)
{
    if (upcalls().showdrawing) {
        upcalls().showdrawing(window, keyboard);
        return;
    }
    window.show();
    if (keyboard)
        window.activate();
}
