/*
 * Builds the program's windows with their controls, start values, tool tips and handlers, and
 * takes them down again. The handlers capture no window: they call functions or use the global
 * window pointers, which are set once a constructor has returned. A table of rows ties each
 * window's id to functions that create, find and delete it, and both createwindows and
 * destroywindows walk that table. Creation comes first, then the log and the upcalls are
 * connected, and last come the settings that need the main window. Destruction ends background
 * work and disconnects the log before any window is deleted.
 */
#include "analyser/shell/windows.h"

#include <algorithm>

#include "analyser/dsp/filter.h"
#include "analyser/model/keyhelp.h"
#include "analyser/model/log.h"
#include "analyser/model/palette.h"
#include "analyser/model/upcalls.h"
#include "analyser/model/windows.h"
#include "analyser/shell/arrange.h"
#include "analyser/shell/commands.h"
#include "analyser/shell/exports.h"
#include "analyser/shell/playback.h"
#include "analyser/shell/viewevents.h"
#include "analyser/signal/summary.h"
#include "analyser/views/params.h"
#include "analyser/views/spectrogram/spectrogram.h"
#include "analyser/views/spectrum/spectrum.h"
#include "analyser/views/waveform/waveform.h"
#include "platform/app.h"
#include "platform/help.h"
#include "programicon.h"

namespace {

// An edit field with its label to the left; the field's accessible name is the label's text.
plat::Edit* labelled(plat::Form& form, const std::string& name, const std::string& label, int lx, int ly, int x, int y,
                     int width, const std::string& text)
{
    // The label's name is the field's with an L in front, so tymax gets Ltymax.
    form.add<plat::Label>("L" + name, lx, ly, label);
    auto* e = form.add<plat::Edit>(name, x, y, width, text);
    e->setAccessibleName(label);
    return e;
}

plat::Button* button(plat::Form& form, const std::string& name, int x, int y, int w, const std::string& caption,
                     std::function<void()> click)
{
    // The height is fixed at 25. The caption doubles as the accessible name, so a button whose
    // caption says little, such as "...", needs another name set afterwards.
    auto* b = form.add<plat::Button>(name, x, y, w, 25, caption);
    b->setAccessibleName(caption);
    b->onClick = std::move(click);
    return b;
}

plat::RadioGroup* group(plat::Form& form, const std::string& name, int x, int y, int w, int h,
                        const std::string& caption, const std::vector<std::string>& items, int columns, int index)
{
    // The last two arguments are the number of columns and the item chosen at the start, counted
    // from 0: 3, 2 means three columns with the third item chosen.
    auto* g = form.add<plat::RadioGroup>(name, x, y, w, h, caption, items, columns, index);
    g->setAccessibleName(caption);
    return g;
}

}  // namespace

// ---- fwave: main window and waveform view ----------------------------------------------------

Tfwave::Tfwave() : ViewWindow("fwave", "Tessik", 156, 200, 1044, 373)
{
    // The command is copied into the handler, because item is a reference that ends with its turn
    // of the loop.
    for (const MenuRow& item : menurows())
        addMenuItem("Menu", item.name, item.caption, [command = item.command] { runcommand(command); });
    // Keyboard ways into the menu; the captions stay as they are.
    setMenuShortcut("Readsignal1", "Ctrl+O");
    // Shortcuts refer to menu items by name, not by caption, so a name changed in the menu's rows
    // must be changed here too.
    setMenuShortcut("Quit1", "Ctrl+Q");
    addMenuKey("F10");
    addMenuKey("Alt+M");
    // What the classic frame and a one-line menu leave of the window: the menu bar of this toolkit
    // takes its own height on top, so the paint box keeps that size.
    setClientSize(1028, 315);
    // The values follow the order of View's members: box name, accessible name, key help, input
    // state, then the draw, event, hover and wheel routines. ViewWindow::FormKeyPress compares the
    // box name with "cwave" to decide whether P plays the waveform, so renaming the box would lose
    // that key.
    cwave = addview({"cwave", "Waveform", keytip(HelpView::waveform), &AnalysisState::waveinput, plotwaveform,
                     waveevent, wavehover, wavewheel});
    fio = addOpenDialog("fio", "Wave file|*.wav", "test.wav");
    onActivate = [this] { FormActivate(); };
}

void Tfwave::FormActivate()
{
    // The flag lives in the shared state, not in the window, so later activations do nothing more.
    // It is set after firstactivation returns; should that throw, the next activation tries again.
    if (state().firstactivated == 0)
        firstactivation();
    state().firstactivated = 1;
}

// ---- fmessages -------------------------------------------------------------------------------

Tfmessages::Tfmessages() : Form("fmessages", "Messages", 974, 380, 704, 401)
{
    // The log's sinks append to this memo once createwindows has connected them.
    tty1 = add<plat::Memo>("tty1", 0, 0, -1, -1);
    tty1->setAccessibleName("Messages");
    // Saves the log as text; in the view windows the same keys save the picture.
    addShortcut("Ctrl+S", [] { savelog(); });
}

// ---- fpspectrum: spectrogram parameters ------------------------------------------------------

Tfpspectrum::Tfpspectrum() : Form("fpspectrum", "Spectrogram parameters", 832, 455, 347, 486)
{
    // These texts hold until something writes the fields. Reading a valid file replaces the first
    // sample, the segments and the amplitudes, but not the FFT length, shift step or frequencies.
    tfftsize = labelled(*this, "tfftsize", "FFT length", 8, 12, 112, 8, 121, "256");
    // With 256 samples to a block and a step of 128, neighbouring blocks share half their samples.
    tshift = labelled(*this, "tshift", "Shift step", 8, 36, 112, 32, 121, "128");
    // This scale and the window below also apply to the spectrum, which has no such controls of
    // its own.
    slog = group(*this, "slog", 8, 56, 315, 40, "Amplitude scale", scaleitems(), 3, 2);
    swindow = group(*this, "swindow", 8, 100, 315, 58, "Window", windowitems(), 2, 3);
    tfmin = labelled(*this, "tfmin", "Minimum frequency", 8, 166, 112, 162, 121, "0");
    tfmax = labelled(*this, "tfmax", "Maximum frequency", 8, 190, 112, 186, 121, "8000");
    add<plat::Label>("LRadioButton1", 8, 214, "Frequency unit");
    RadioButton1 = add<plat::RadioButton>("RadioButton1", 112, 211, 121, 19, "Hertz", true);
    RadioButton1->setAccessibleName("Hertz");
    spalette = group(*this, "spalette", 8, 236, 315, 40, "Palette", paletteitems(), 2, 0);
    tsmin = labelled(*this, "tsmin", "First sample", 8, 286, 112, 282, 121, "1");
    tsdelta = labelled(*this, "tsdelta", "Segments", 8, 310, 112, 306, 121, "1");
    tamin = labelled(*this, "tamin", "Minimum amplitude", 8, 334, 112, 330, 121, "0.01");
    tamax = labelled(*this, "tamax", "Maximum amplitude", 8, 358, 112, 354, 121, "127");
    bapplyspectrum = button(*this, "bapplyspectrum", 8, 390, 75, "Apply", [] { bapplyspectrumClick(); });
    bcopy = button(*this, "bcopy", 88, 390, 150, "Copy waveform limits", [] { bcopyClick(); });
    setDefaultButton(bapplyspectrum);

    tfftsize->setToolTip("Transform block length, in samples: a power of two from 4 to 16384 (rounded up on leaving)");
    tshift->setToolTip("Step from one segment to the next, in samples: 1 to the FFT length");
    tfmin->setToolTip("Frequency at the lower edge, in hertz: 0 to half the sample rate");
    tfmax->setToolTip("Frequency at the upper edge, in hertz: above the minimum, up to half the sample rate");
    tsmin->setToolTip("First sample shown, numbered from 1: 1 to the number of samples");
    tsdelta->setToolTip("Length of the stretch shown, in samples: 1 to the number of samples - 1");
    tamin->setToolTip("Amplitude of the first colour, in sample units: 0 or more (at least 0.01 under Sqrt and Log)");
    tamax->setToolTip("Amplitude of the last colour, in sample units: above the minimum");
    // The length has its own handler because leaving the field also rounds it: as the tool tip
    // tells, 300 would become 512, the next power of two.
    tfftsize->onExit = [] { tfftsizeExit(); };
    // The list copies the pointers as they are now, so this loop must come after all seven fields
    // have been made.
    for (plat::Edit* e : {tshift, tfmin, tfmax, tsmin, tsdelta, tamin, tamax})
        e->onExit = [] { spectrogramcommit(); };
    slog->onExit = [] { spectrogramcommit(); };
    RadioButton1->onExit = [] { spectrogramcommit(); };
    swindow->onExit = [] { swindowExit(); };
    // Leaving the palette loads the colours and does not go through the commit the limits use.
    spalette->onExit = [] { loadpalette(); };
}

// ---- fpwave: waveform parameters -------------------------------------------------------------

Tfpwave::Tfpwave() : Form("fpwave", "Waveform parameters", 174, 263, 274, 217)
{
    // The start values -128 and 127 are the whole range of 8-bit samples. A valid file replaces
    // them with the range of its own sample size.
    tymax = labelled(*this, "tymax", "Maximum signal", 8, 8, 96, 8, 121, "127");
    tymin = labelled(*this, "tymin", "Miimum signal", 8, 32, 96, 32, 121, "-128");
    txmin = labelled(*this, "txmin", "First sample", 8, 56, 96, 56, 121, "1");
    // Counts steps between samples, not the samples themselves: from first sample 1, 999 segments
    // end at sample 1000. That is why the largest value is the number of samples less one.
    txdelta = labelled(*this, "txdelta", "Segments", 8, 80, 96, 80, 121, "1");
    // The spectrogram reads this choice too, so it sets the time unit of both views.
    stime = group(*this, "stime", 8, 104, 242, 38, "Time unit", timeunititems(), 2, 0);
    bapplywave = button(*this, "bapplywave", 8, 144, 75, "Apply", [] { applywaveform(); });
    bcopywave = button(*this, "bcopywave", 88, 144, 150, "Copy spectrogram limits", [] { bcopywaveClick(); });
    setDefaultButton(bapplywave);
    tymax->setToolTip("Value at the top of the plot, in sample units: up to 127 (8-bit), 32767 (16-bit), 8388607 "
                      "(24-bit) or 2147483647 (32-bit)");
    tymin->setToolTip("Value at the bottom of the plot, in sample units: from -128 (8-bit), -32768 (16-bit), "
                      "-8388608 (24-bit) or -2147483648 (32-bit)");
    txmin->setToolTip("First sample drawn, numbered from 1: 1 to the number of samples");
    txdelta->setToolTip("Samples from the first to the last drawn: 1 to the number of samples - 1");
    // One handler serves the four limits and the time unit, though its name mentions tymax alone.
    for (plat::Edit* e : {tymax, tymin, txmin, txdelta})
        e->onExit = [] { tymaxExit(); };
    stime->onExit = [] { tymaxExit(); };
}

// ---- fpfft: spectrum parameters --------------------------------------------------------------

Tfpfft::Tfpfft() : Form("fpfft", "Spectrum parameters", 1321, 143, 262, 208)
{
    // There is no FFT length, window or scale here, as the spectrum takes those from the
    // spectrogram's parameters.
    tfftfmin = labelled(*this, "tfftfmin", "Minimum frequency", 8, 16, 112, 8, 121, "0");
    tfftfmax = labelled(*this, "tfftfmax", "Maximum frequency", 8, 40, 112, 32, 121, "8000");
    tfftsmin = labelled(*this, "tfftsmin", "First sample", 8, 64, 112, 56, 121, "1");
    tfftamin = labelled(*this, "tfftamin", "Minimum amplitude", 8, 88, 112, 80, 121, "0.01");
    tfftamax = labelled(*this, "tfftamax", "Maximum amplitude", 8, 112, 112, 104, 121, "127");
    // Plot brings the spectrum up and gives it the keyboard.
    bapplyfft = button(*this, "bapplyfft", 8, 136, 75, "Plot", [] {
        hideparameterwindows();
        // Marks the picture as out of date, so it is drawn from the present fields even when the
        // window is already showing.
        ffft->cfft->invalidate();
        showdrawing(*ffft, true);
    });
    blistfft = button(*this, "blistfft", 88, 136, 75, "List", [] { listspectrum(); });
    setDefaultButton(bapplyfft);
    tfftfmin->setToolTip("Frequency at the left edge, in hertz: 0 to half the sample rate");
    tfftfmax->setToolTip("Frequency at the right edge, in hertz: above the minimum, up to half the sample rate");
    tfftsmin->setToolTip("First sample of the analysed block, numbered from 1: 1 to the number of samples");
    tfftamin->setToolTip("Amplitude at the bottom, in sample units: 0 or more (at least 0.01 under Sqrt and Log)");
    tfftamax->setToolTip("Amplitude at the top, in sample units: above the minimum");
    // Leaving any of the five limits runs the same commit, so a new limit field needs adding to
    // this list.
    for (plat::Edit* e : {tfftfmin, tfftfmax, tfftsmin, tfftamin, tfftamax})
        e->onExit = [] { spectrumcommit(); };
}

// ---- fspectrum: spectrogram view -------------------------------------------------------------

Tfspectrum::Tfspectrum() : ViewWindow("fspectrum", "Spectrogram", 156, 576, 1045, 385)
{
    // The box name matters here too: FormKeyPress plays the spectrogram for "cspectrum". The view
    // has an input state of its own, so its mouse position and band stay apart from the
    // waveform's.
    cspectrum = addview({"cspectrum", "Spectrogram", keytip(HelpView::spectrogram), &AnalysisState::spectrograminput,
                         plotspectrogram, spectrogramevent, spectrogramhover, spectrogramwheel});
}

// ---- ffilter ---------------------------------------------------------------------------------

Tffilter::Tffilter() : Form("ffilter", "Filter", 363, 294, 282, 208)
{
    tinfile = labelled(*this, "tinfile", "Input wave file", 8, 12, 96, 8, 137, "test.wav");
    tfilter = labelled(*this, "tfilter", "Filter mult. file", 8, 36, 96, 32, 137, "filter1.mul");
    bpoints = button(*this, "bpoints", 236, 32, 22, "...", [] { bpointsClick(); });
    // Replaces the name that button() took from the caption, since "..." tells a screen reader
    // nothing.
    bpoints->setAccessibleName("Choose filter file");
    toutfile = labelled(*this, "toutfile", "Output wave file", 8, 60, 96, 56, 137, "filter1.wav");
    // Reading a valid file sets this pair to the whole signal, 1 and the number of samples less
    // one, like the waveform's and spectrogram's limits.
    tfxmin = labelled(*this, "tfxmin", "First sample", 8, 84, 96, 80, 137, "1");
    tfxdelta = labelled(*this, "tfxdelta", "Segments", 8, 108, 96, 104, 137, "1");
    tfxmin->setToolTip("First sample filtered, numbered from 1: 1 to the number of samples");
    tfxdelta->setToolTip("Samples after the first that are filtered: 1 to the number of samples - 1");
    bapplyfilter = button(*this, "bapplyfilter", 8, 136, 75, "Apply", [] { bapplyfilterClick(); });
    setDefaultButton(bapplyfilter);
    // A long run goes on in the background: Stop (or Escape) ends it, the bar shows how far it came.
    bstopfilter = button(*this, "bstopfilter", 88, 136, 75, "Stop", [] { bstopfilterClick(); });
    bstopfilter->setAccessibleName("Stop");
    bstopfilter->setToolTip("Stops the filter run (Escape does the same); its output is not written");
    // A new window has no run to stop, so the button starts disabled.
    bstopfilter->setEnabled(false);
    progress = add<plat::ProgressBar>("progress", 168, 136, 90, 25);
    progress->setAccessibleName("Filter progress");
    // Escape stops a run; without one it hides the window, as in the other windows of fields.
    setEscapeHides([] {
        // The result tells whether the key was used up: true after stopping a run, false to let
        // the window hide.
        if (!filterrunning())
            return false;
        bstopfilterClick();
        return true;
    });
    openfilter = addOpenDialog("openfilter", "Biquads|*.mul", "filter1.mul");
}

// ---- ffft: spectrum view ---------------------------------------------------------------------

Tffft::Tffft() : ViewWindow("ffft", "Spectrum", 704, 415, 561, 415)
{
    // FormKeyPress does not look for "cfft", so P and Escape go to spectrumevent like other typed
    // keys.
    cfft = addview({"cfft", "Spectrum", keytip(HelpView::spectrum), &AnalysisState::spectruminput, plotspectrum,
                    spectrumevent, spectrumhover, spectrumwheel});
    // Comes on top of the Ctrl+S and Ctrl+C that addview gives each view window.
    addShortcut("Ctrl+E", [] { savespectrum(); });
}

// ---- fsound: playback ------------------------------------------------------------------------

Tfsound::Tfsound() : Form("fsound", "Sound", 209, 589, 526, 129)
{
    Label1 = add<plat::Label>("Label1", 8, 16, "Sound file");
    tsound = add<plat::Edit>("tsound", 64, 8, 433, "None");
    tsound->setAccessibleName("Sound file");
    mediaplayer = add<plat::MediaPlayer>("mediaplayer", 8, 48, 57, 30);
    mediaplayer->onClick = [](plat::MediaButton b) { mediaplayerClick(b); };
}

// ---- creation --------------------------------------------------------------------------------

namespace {

bool among(const std::vector<Window>& which, Window w)
{
    // The order of the list and repeated entries do not matter, since callers ask just whether a
    // window is in it.
    return std::find(which.begin(), which.end(), w) != which.end();
}

// A row of the table: the window's class and pointer make its factory, its pointer and its end.
template <class T, T*& pointer> WindowRow row(Window id, const char* name, const char* caption, bool tool)
{
    // The window pointer is a template argument, so the lambdas need no capture and can become the
    // plain function pointers WindowRow holds. Calling create while the window exists would
    // overwrite the pointer to it, so destroy must come first.
    return {id,
            name,
            caption,
            [] { return static_cast<plat::Form*>(pointer = new T); },
            [] { return static_cast<plat::Form*>(pointer); },
            [] {
                // Deleting null does nothing, so a window that was not created needs no test.
                // Clearing the pointer makes form() report null afterwards.
                delete pointer;
                pointer = nullptr;
            },
            tool};
}

// Each window that exists, in start-up order.
template <class F> void forwindows(F&& f)
{
    // Rows whose window was not created give null and are passed over, so a partial set of windows
    // works too.
    for (const WindowRow& w : windowrows())
        if (plat::Form* form = w.form())
            f(*form);
}

}  // namespace

const std::vector<WindowRow>& windowrows()
{
    // The small windows of fields belong to the main window: kept above it, no taskbar entry of
    // their own. Messages and the views are ordinary windows, which the main window can be raised
    // over.
    static const std::vector<WindowRow> rows = {
        row<Tfwave, fwave>(Window::mainwindow, "fwave", "Tessik", false),
        row<Tfmessages, fmessages>(Window::messages, "fmessages", "Messages", false),
        row<Tfpspectrum, fpspectrum>(Window::spectrogramparameters, "fpspectrum", "Spectrogram parameters", true),
        row<Tfpwave, fpwave>(Window::waveformparameters, "fpwave", "Waveform parameters", true),
        row<Tfpfft, fpfft>(Window::spectrumparameters, "fpfft", "Spectrum parameters", true),
        row<Tfspectrum, fspectrum>(Window::spectrogram, "fspectrum", "Spectrogram", false),
        row<Tffilter, ffilter>(Window::filter, "ffilter", "Filter", true),
        row<Tffft, ffft>(Window::spectrum, "ffft", "Spectrum", false),
        row<Tfsound, fsound>(Window::sound, "fsound", "Sound", true),
    };
    // The table is built once, on the first call. It refers to the pointers rather than copying
    // their values, so it can be built before the windows exist and still finds them later.
    return rows;
}

void createwindows()
{
    std::vector<Window> all;
    for (const WindowRow& w : windowrows())
        all.push_back(w.id);
    // Hands the full list to the other overload, so a full and a partial start run the same steps.
    createwindows(all);
}

void createwindows(const std::vector<Window>& which)
{
    plat::Application::setIcon(programicon, sizeof programicon);
    plat::setHelp("Tessik help", analyserhelp);
    // Goes by the table and not by the caller's list, so windows are made in start-up order, once
    // each, whatever the order or repeats in which.
    for (const WindowRow& w : windowrows())
        if (among(which, w.id))
            w.create();
    if (fmessages) {
        // The sink looks up fmessages at each line, so it must be removed before that window is
        // deleted.
        setlogsink([](const std::string& line) { fmessages->tty1->appendLine(line); });
        setlogblocksink([](std::vector<std::string>&& lines) { fmessages->tty1->appendLines(std::move(lines)); });
    }
    connectupcalls();
    if (!fwave)
        return;
    // A separate pass after creation, because the tool windows need a main window to belong to.
    // Without fwave the function has already returned, so the layout key and file drops are not
    // set up either.
    for (const WindowRow& w : windowrows())
        if (plat::Form* form = w.form(); form && w.tool) {
            form->setToolWindowOf(*fwave);
            // Escape hides a window of fields and gives the keyboard back (the filter's stops a run first).
            if (form != ffilter)
                form->setEscapeHides();
        }
    plat::addProgramKey(layoutkey, [] { layoutwindows(); });
    // A file dropped onto any of them is read as command 1 reads the file chosen.
    forwindows(
        [](plat::Form& f) { f.onDropFiles = [](const std::vector<std::string>& files) { readdropped(files); }; });
}

void destroywindows()
{
    // The order below matters: background work ends first, then the log and upcalls are
    // disconnected, and the windows go last.
    cancelsummary();  // a summary being built is of no use without the windows
    // A filter run in progress ends first (its output is not written); its line still reaches the log.
    stopfilter();
    // Comes after stopfilter, whose line should still reach the log, and before the deletions,
    // because the sinks use fmessages.
    setlogsink(nullptr);
    setlogblocksink(nullptr);
    // Puts an empty set in place of the connected calls, so none of them leads to a deleted
    // window.
    upcalls() = {};
    const std::vector<WindowRow>& rows = windowrows();
    // Going backwards deletes the main window last, after the tool windows that belong to it.
    for (auto w = rows.rbegin(); w != rows.rend(); ++w)
        w->destroy();
}
