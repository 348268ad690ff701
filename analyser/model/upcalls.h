#pragma once
// The few calls that reach from the floors below the shell up to it. The shell sets them when it
// builds the windows (shell/windows.h); until then each call does nothing.

namespace plat {
class Form;
}

struct UpCalls {
    void (*hideparameterwindows)() = nullptr;
    void (*showspectrum)() = nullptr;
    void (*commitparameters)() = nullptr;
    void (*showdrawing)(plat::Form& window, bool keyboard) = nullptr;
};
UpCalls& upcalls();

// Hides fpwave, fpspectrum and fpfft, in this order. The "Apply" and "Plot" actions of the views run
// it before they bring their view up.
void hideparameterwindows();

// "Plot" of the spectrum parameters, and the segment another view sends to the spectrum: hides the
// parameter windows and brings up the spectrum view, which redraws.
void showspectrum();

// The commit steps of the three views' parameters, as leaving one of their fields runs them; the
// reader runs them after it has written the fields for a new signal.
void commitparameters();

// Brings up the window of a drawing just made: shown, in front, clear of Messages and the Spectrum
// window where the screen has room for them beside it (in front of them where it has not), and with
// the keyboard when `keyboard` is set. Without the shell it is shown and, with `keyboard`, activated.
void showdrawing(plat::Form& window, bool keyboard);
