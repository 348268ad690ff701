#include "analyser/model/upcalls.h"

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
