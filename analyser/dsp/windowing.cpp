#include "analyser/dsp/windowing.h"

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "core/dsp/windowshape.h"

void applywindow(double* values)
{
    const int choice = fpspectrum->swindow->itemIndex();
    if (choice < 1 || choice > 3)
        return;  // rectangular (or none): the block stays as it is, the length is not read
    applywindow(values, choice, fftlength());
}

void applywindow(double* values, int choice, int n)
{
    const double* weights = windowweights(choice, n);
    if (!weights)
        return;
    for (int i = 0; i < n; ++i)
        values[i] = weights[i] * values[i];
}

const double* windowweights(int choice, int n)
{
    if (choice < 1 || choice > 3)
        return nullptr;
    AnalysisState& st = state();
    const double* weights = st.windowweights.weights(choice, n);
    st.windowmean = st.windowweights.mean();  // the parabolic window divides by the mean of its own shape
    return weights;
}

void updatewindowmean()
{
    const int n = fftlength();
    state().windowmean = windowshapemean(fpspectrum->swindow->itemIndex(), n);
}
