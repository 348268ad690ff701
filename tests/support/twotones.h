#pragma once
// For the analyser's view tests: the signal they draw, two tones (8000 samples at 8000 Hz, about
// 64 Hz at amplitude 8000 and 1146 Hz at 3000) made the current signal, with the views' time and
// frequency limits set to the whole of it. The amplitude limits are the caller's.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "analyser/model/windows.h"
#include "analyser/shell/windows.h"
#include "support/currentsignal.h"

namespace testsupport {

inline void settwotones(const std::string& path)
{
    std::vector<int> samples(8000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int>(8000 * std::sin(0.05 * static_cast<double>(i)) +
                                      3000 * std::sin(0.9 * static_cast<double>(i)));
    setcurrentsignal(path, samples, 16, 8000);
    fpwave->tymax->setText("32767");
    fpwave->tymin->setText("-32768");
    fpwave->txdelta->setText("7999");
    fpspectrum->tsdelta->setText("7999");
    fpspectrum->tfmax->setText("4000");
    fpspectrum->slog->setItemIndex(0);
    fpfft->tfftfmax->setText("4000");
}

}  // namespace testsupport
