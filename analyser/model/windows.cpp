/*
 * Defines the shared window pointers, null from before the first constructor runs.
 */
#include "analyser/model/windows.h"

Tfwave* fwave = nullptr;
Tfmessages* fmessages = nullptr;
Tfpspectrum* fpspectrum = nullptr;
Tfpwave* fpwave = nullptr;
Tfpfft* fpfft = nullptr;
Tfspectrum* fspectrum = nullptr;
Tffilter* ffilter = nullptr;
Tffft* ffft = nullptr;
Tfsound* fsound = nullptr;
