#pragma once
// The analyser's nine windows and their fields: fwave (main window, waveform view), fmessages,
// fpspectrum, fpwave, fpfft, fspectrum, ffilter, ffft, fsound. The fields are data that the steps of
// the analysis read and write across windows (the spectrogram reads the waveform's time unit, the
// reader writes every view's limits), so every floor sees them here. The shell builds the windows,
// lays out their controls and connects their handlers (shell/windows.cpp, shell/viewwindow.cpp); until
// it has, each pointer is null.
#include <string>

#include "analyser/model/eventcode.h"
#include "analyser/model/state.h"
#include "platform/ui.h"

// The window of a view: a paint box that fills the client area, whose paint action draws the view,
// and whose mouse events, with the window's keys, reach the view's interaction routine as event
// codes. Each handler forwards in one line.
class ViewWindow : public plat::Form {
public:
    // The view behind the window.
    struct View {
        const char* box;                              // the paint box's name: "cwave", "cspectrum", "cfft"
        const char* accessible;                       // its accessible name: "Waveform", ...
        std::string keys;                             // its tool tip: the keys and mouse actions of the view
        ViewInput AnalysisState::*input;              // the view's last pointer position and band
        void (*draw)();                               // paint action: plotwaveform, ...
        void (*event)(EventCode code, int x, int y);  // interaction: waveevent, ...
        plat::HoverTip (*hover)(int x, int y);        // the read-out beside the pointer
        void (*wheel)(int x, int y, int steps, bool shift, bool ctrl);  // zoom and pan by the wheel
    };

    using plat::Form::Form;

    // Adds the view's paint box and connects it and the window's keys to the view.
    plat::PaintBox* addview(const View& view);

    // Characters typed and the arrow keys ("(", ")", "^", "_"), at the last pointer position.
    void FormKeyPress(char key);
    void FormKeyDown(plat::Key key);
    // The paint box's mouse: left press "1", middle press "2" (other buttons nothing), a move records
    // the pointer and with the left button held is character 64, any release "U".
    void boxMouseDown(plat::MouseButton button, int x, int y);
    void boxMouseMove(int x, int y, bool leftheld);
    void boxMouseUp(plat::MouseButton button, int x, int y);

private:
    ViewInput& input() const;
    View view_ = {};
};

// fwave, the main window "Tessik": the menu and the waveform view (amplitude against time).
class Tfwave : public ViewWindow {
public:
    Tfwave();
    plat::PaintBox* cwave;
    plat::OpenDialog* fio;  // its file name is the current signal

    void FormActivate();
};

// fmessages, "Messages": the message log, one line per report.
class Tfmessages : public plat::Form {
public:
    Tfmessages();
    plat::Memo* tty1;
};

// fpspectrum, "Spectrogram parameters": the spectrogram's settings; the spectrum uses its FFT length, window, scale.
class Tfpspectrum : public plat::Form {
public:
    Tfpspectrum();
    plat::Edit* tfftsize;
    plat::Edit* tshift;
    plat::RadioGroup* slog;     // 0 "Linear", 1 "Sqrt", 2 "Log"
    plat::RadioGroup* swindow;  // 0 "Rectangular", 1 "Triangular", 2 "Parabolic", 3 "Raised cosine"
    plat::Edit* tfmin;
    plat::Edit* tfmax;
    plat::RadioButton* RadioButton1;  // "Hertz", the only frequency unit
    plat::RadioGroup* spalette;       // 0 "Color", 1 "B&W"
    plat::Edit* tsmin;
    plat::Edit* tsdelta;
    plat::Edit* tamin;
    plat::Edit* tamax;
    plat::Button* bapplyspectrum;
    plat::Button* bcopy;
};

// fpwave, "Waveform parameters": the waveform view's stretch, amplitude limits and time unit.
class Tfpwave : public plat::Form {
public:
    Tfpwave();
    plat::Edit* tymax;
    plat::Edit* tymin;
    plat::Edit* txmin;
    plat::Edit* txdelta;
    plat::RadioGroup* stime;  // 0 "Samples", 1 "Seconds"
    plat::Button* bapplywave;
    plat::Button* bcopywave;
};

// fpfft, "Spectrum parameters": the spectrum view's segment start and frequency and amplitude limits.
class Tfpfft : public plat::Form {
public:
    Tfpfft();
    plat::Edit* tfftfmin;
    plat::Edit* tfftfmax;
    plat::Edit* tfftsmin;
    plat::Edit* tfftamin;
    plat::Edit* tfftamax;
    plat::Button* bapplyfft;
    plat::Button* blistfft;
};

// fspectrum, "Spectrogram": the spectrogram view (short-time spectra against time and frequency).
class Tfspectrum : public ViewWindow {
public:
    Tfspectrum();
    plat::PaintBox* cspectrum;
};

// ffilter, "Filter": the input, filter file, output and stretch of the biquad filter, and its run.
class Tffilter : public plat::Form {
public:
    Tffilter();
    plat::Edit* tinfile;
    plat::Edit* tfilter;
    plat::Button* bpoints;
    plat::Edit* toutfile;
    plat::Edit* tfxmin;
    plat::Edit* tfxdelta;
    plat::Button* bapplyfilter;
    plat::Button* bstopfilter;    // ends a run; enabled only during one
    plat::ProgressBar* progress;  // how far the run has come
    plat::OpenDialog* openfilter;
};

// ffft, "Spectrum": the spectrum view of one segment (amplitude against frequency).
class Tffft : public ViewWindow {
public:
    Tffft();
    plat::PaintBox* cfft;
};

// fsound, "Sound": the name of a WAV file and the player bar that plays it.
class Tfsound : public plat::Form {
public:
    Tfsound();
    plat::Label* Label1;
    plat::Edit* tsound;
    plat::MediaPlayer* mediaplayer;
};

extern Tfwave* fwave;
extern Tfmessages* fmessages;
extern Tfpspectrum* fpspectrum;
extern Tfpwave* fpwave;
extern Tfpfft* fpfft;
extern Tfspectrum* fspectrum;
extern Tffilter* ffilter;
extern Tffft* ffft;
extern Tfsound* fsound;
