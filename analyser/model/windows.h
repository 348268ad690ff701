#pragma once
// The analyser's nine windows, created once at start-up in this order and kept until the end:
// fwave (main window, waveform view), fmessages, fpspectrum, fpwave, fpfft, fspectrum, ffilter, ffft,
// fsound. Each handler forwards in one line to the routine of the analysis code that owns it.
#include "analyser/views/spectrogram/column.h"
#include "platform/ui.h"

class Tfwave : public plat::Form {
public:
    Tfwave();
    plat::PaintBox* cwave;
    plat::OpenDialog* fio;  // its file name is the current signal

    void FormActivate();
    void FormKeyPress(char key);
    void FormKeyDown(plat::Key key);
    void cwaveMouseDown(plat::MouseButton button, int x, int y);
    void cwaveMouseMove(int x, int y, bool leftheld);
    void cwaveMouseUp(plat::MouseButton button, int x, int y);
};

class Tfmessages : public plat::Form {
public:
    Tfmessages();
    plat::Memo* tty1;
};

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

class Tfspectrum : public plat::Form {
public:
    Tfspectrum();
    plat::PaintBox* cspectrum;
    SpectrogramColumn column;  // the drawing's column painter: its buffers live as long as the window

    void FormKeyPress(char key);
    void FormKeyDown(plat::Key key);
    void cspectrumMouseDown(plat::MouseButton button, int x, int y);
    void cspectrumMouseMove(int x, int y, bool leftheld);
    void cspectrumMouseUp(plat::MouseButton button, int x, int y);
};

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
    plat::OpenDialog* openfilter;
};

class Tffft : public plat::Form {
public:
    Tffft();
    plat::PaintBox* cfft;

    void FormKeyPress(char key);
    void FormKeyDown(plat::Key key);
    void cfftMouseDown(plat::MouseButton button, int x, int y);
    void cfftMouseMove(int x, int y, bool leftheld);
    void cfftMouseUp(plat::MouseButton button, int x, int y);
};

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

// Creates the nine windows in start-up order (all hidden); destroywindows deletes them.
void createwindows();
void destroywindows();

// The event code of an arrow key in the views' interaction: "(", ")", "^", "_"; 0 for other keys.
char arrowcode(plat::Key key);
