#include "generator/window.h"

#include <chrono>
#include <cstdint>

#include "core/text/convert.h"
#include "core/text/format.h"
#include "core/text/printable.h"
#include "generator/fieldhelp.h"
#include "generator/params.h"
#include "generator/wavwrite.h"
#include "platform/app.h"
#include "platform/help.h"
#include "platform/sound.h"
#include "programicon.h"

Tfmain* fmain = nullptr;

vobrin::GeneratorState& vobrin::generatorstate()
{
    static GeneratorState state;
    return state;
}

namespace {

std::function<void(std::int64_t, const std::atomic<bool>&)>& blockhook()
{
    static std::function<void(std::int64_t, const std::atomic<bool>&)> hook;
    return hook;
}

}  // namespace

void vobrin::setwriteblockhook(std::function<void(std::int64_t written, const std::atomic<bool>& stop)> hook)
{
    blockhook() = std::move(hook);
}

namespace {

// Grid of the rows: row r (1-based) starts at rowy(r); each of the three groups has its label at
// labelx and its field at fieldx.
constexpr int rowy(int row)
{
    return 8 + 24 * (row - 1);
}
constexpr int labelx[3] = {8, 204, 336};
constexpr int fieldx[3] = {128, 252, 404};

}  // namespace

plat::Edit* Tfmain::field(int row, int column, const std::string& name, const std::string& text,
                          const std::string& accessible, int width)
{
    // A field whose caption repeats in the window is named after its row's first label and its own
    // caption ("Sweep 2: End"), and captioned by the last part alone ("End").
    const auto colon = accessible.find(": ");
    const bool grouped = column > 0 && colon != std::string::npos;
    const std::string caption = grouped ? accessible.substr(colon + 2) : accessible;
    auto* label = add<plat::Label>("l" + name, labelx[column], rowy(row) + 3, caption);
    auto* edit = add<plat::Edit>(name, fieldx[column], rowy(row), width, text);
    edit->setAccessibleName(accessible);
    labels_.emplace_back(edit, label);
    return edit;
}

Tfmain::Tfmain() : plat::Form("fmain", "Vobrin", 300, 267, 568, 600)
{
    plat::Application::setIcon(programicon, sizeof programicon);
    // Created in tab order: the focus moves from control to control in the order they are made.
    tstart1 = field(1, 0, "tstart1", vobrin::starttext("tstart1"), "Sweep 1: Start");
    tstart2 = field(2, 0, "tstart2", vobrin::starttext("tstart2"), "Sweep 2: Start");
    tstart3 = field(3, 0, "tstart3", vobrin::starttext("tstart3"), "Sweep 3: Start");
    tend1 = field(1, 1, "tend1", vobrin::starttext("tend1"), "Sweep 1: End");
    tend2 = field(2, 1, "tend2", vobrin::starttext("tend2"), "Sweep 2: End");
    tend3 = field(3, 1, "tend3", vobrin::starttext("tend3"), "Sweep 3: End");
    tampl1 = field(1, 2, "tampl1", vobrin::starttext("tampl1"), "Sweep 1: Amplitude");
    tampl2 = field(2, 2, "tampl2", vobrin::starttext("tampl2"), "Sweep 2: Amplitude");
    tampl3 = field(3, 2, "tampl3", vobrin::starttext("tampl3"), "Sweep 3: Amplitude");
    tampln = field(4, 0, "tampln", vobrin::starttext("tampln"), "Noise: Amplitude");
    ttrw1 = field(5, 0, "ttrw1", vobrin::starttext("ttrw1"), "Transition: Freq. 1");
    ttrw2 = field(5, 1, "ttrw2", vobrin::starttext("ttrw2"), "Freq. 2");  // a label of its own: named by it alone
    ttramp1 = field(6, 0, "ttramp1", vobrin::starttext("ttramp1"), "Ampl. 1");
    ttramp2 = field(6, 1, "ttramp2", vobrin::starttext("ttramp2"), "Ampl. 2");
    ttrfase1 = field(7, 0, "ttrfase1", vobrin::starttext("ttrfase1"), "Phase 1");
    ttrfase2 = field(7, 1, "ttrfase2", vobrin::starttext("ttrfase2"), "Phase 2");
    tbloco = field(8, 0, "tbloco", vobrin::starttext("tbloco"), "Period (samples)");
    tname = field(9, 0, "tname", "sample.wav", "File name (.wav)", 188);
    tsampling = field(10, 0, "tsampling", vobrin::starttext("tsampling"), "Sampling rate");
    tsamples = field(11, 0, "tsamples", vobrin::starttext("tsamples"), "Number of samples");

    bwrite = add<plat::Button>("bwrite", 8, rowy(12), 100, 25, "Write file");
    bwrite->setAccessibleName("Write file");
    bwrite->onClick = [this] { bwriteClick(); };
    bquit = add<plat::Button>("bquit", 120, rowy(12), 100, 25, "Quit");
    bquit->setAccessibleName("Quit");
    bquit->onClick = [this] { bquitClick(); };
    // Beside them, for a long file: Stop and how far the writing has come.
    bstop = add<plat::Button>("bstop", 232, rowy(12), 100, 25, "Stop");
    bstop->setAccessibleName("Stop");
    bstop->setToolTip("Stops the file being written (Escape does the same); nothing of it is kept");
    bstop->onClick = [this] { bstopClick(); };
    bstop->setEnabled(false);
    progress = add<plat::ProgressBar>("progress", 344, rowy(12), 201, 25);
    progress->setAccessibleName("Writing progress");
    onKeyPress = [this](char c) {
        if (c == '\x1b')
            bstopClick();
    };

    message1 = add<plat::Memo>("message1", 8, 312, 537, 241);
    message1->setAccessibleName("Messages");
    message1->appendLine("Simple signal generator");
    message1->appendLine("Written by the Tessik team");
    message1->appendLine("Version 2.0 - 21/7/2019");

    mediaplayer = add<plat::MediaPlayer>("mediaplayer", labelx[2], rowy(9), 64, 25);
    mediaplayer->onClick = [this](plat::MediaButton b) { mediaplayerClick(b); };

    tlimit = field(4, 2, "tlimit", vobrin::starttext("tlimit"), "Stop at %");
    scorrect = add<plat::CheckBox>("scorrect", labelx[2], rowy(5), 120, 21, "Correct stop", false);
    scorrect->setAccessibleName("Correct stop");

    // Return in any field writes the file, as a click on "Write file" does.
    setDefaultButton(bwrite);
    for (const FieldHelp& f : fieldhelp())
        if (plat::Control* c = control(f.control))
            c->setToolTip(f.what);
    plat::setHelp("Vobrin help", generatorhelp);
}

const plat::Label* Tfmain::labelof(const plat::Control* control) const
{
    for (const auto& [c, label] : labels_)
        if (c == control)
            return label;
    return nullptr;
}

vobrin::SynthParams Tfmain::readparams() const
{
    return vobrin::synthparams(
        [this](const char* name) {
            const auto* field = dynamic_cast<const plat::Edit*>(control(name));
            return field ? field->text() : std::string();
        },
        scorrect->checked());
}

struct Tfmain::Run {
    std::string name;
    vobrin::SynthParams params;
    vobrin::GeneratorState state;  // the noise and sweep terms the run carries on
    std::vector<std::string> failure;
    bool written = false;
    bool ended = false;  // the work returned, rather than being left by an exception
    bool over = false;   // its end has been handled (finished); the window's thread only
};

Tfmain::~Tfmain()
{
    // The run's thread reads nothing of the window; stopping it here leaves no file behind.
    job_.cancel();
    job_.wait();
}

bool Tfmain::writing() const
{
    return job_.running();
}

void Tfmain::finishwriting()
{
    job_.wait();
}

void Tfmain::bwriteClick()
{
    if (writing()) {
        say("A file is being written: wait for it or press Stop.");
        return;
    }
    // A new run, or a refusal, leaves nothing of the last run's progress.
    progress->setPercent(0);
    const vobrin::SynthParams p = readparams();
    const std::string name = tname->text();
    if (const std::string why = vobrin::refusal(p); !why.empty()) {
        say(why);
        return;
    }
    auto run = std::make_shared<Run>();
    run->name = name;
    run->params = p;
    run->state = vobrin::generatorstate();
    stopasked_ = false;
    bwrite->setEnabled(false);
    bstop->setEnabled(true);
    progress->setPercent(0);
    const std::weak_ptr<int> alive = alive_;
    plat::ProgressBar* bar = progress;
    job_.start(
        [run, alive, bar](const std::atomic<bool>& stop) {
            using clock = std::chrono::steady_clock;
            clock::time_point shown{};  // the first block is shown at once
            vobrin::WriteControl control;
            control.stop = &stop;
            control.progress = [&](std::int64_t written, std::int64_t total) {
                // A few times a second is enough for the eye and costs the run nothing.
                const auto now = clock::now();
                if (now - shown >= std::chrono::milliseconds(100)) {
                    shown = now;
                    const int percent = static_cast<int>(100 * written / total);
                    // The post may arrive after the run's end was handled (finishwriting waits for
                    // the thread and ends the run at once): the bar then keeps what the end set.
                    plat::post([alive, bar, run, percent] {
                        if (alive.lock() && !run->over)
                            bar->setPercent(percent);
                    });
                }
                if (const auto& hook = blockhook())
                    hook(written, stop);
            };
            run->written = vobrin::writesignal(run->name, run->params, run->state, &run->failure, control);
            run->ended = true;
        },
        [this, run] { finished(run); });
}

void Tfmain::finished(const std::shared_ptr<Run>& run)
{
    run->over = true;
    bwrite->setEnabled(true);
    bstop->setEnabled(false);
    if (!run->ended) {  // an exception, already shown
        progress->setPercent(0);
        return;
    }
    if (run->written) {
        progress->setPercent(100);
        vobrin::generatorstate() = run->state;
        say(strings::format("File %s written.", run->name.c_str()));
        return;
    }
    progress->setPercent(0);
    if (run->failure.empty()) {
        // Stopped: as if the button had not been pressed, so the next file carries this one's noise.
        say(strings::format("Writing of %s stopped: no file written.", run->name.c_str()));
        return;
    }
    vobrin::generatorstate() = run->state;
    for (const std::string& line : run->failure)
        say(line);
}

void Tfmain::bstopClick()
{
    if (!writing() || stopasked_)
        return;
    stopasked_ = true;
    job_.cancel();
}

void Tfmain::say(const std::string& line)
{
    // A control character in the typed name (a line feed, say) shows as '?': one message, one line.
    message1->appendLine(strings::printable(line));
}

void Tfmain::bquitClick()
{
    // A file being written is stopped when the window goes (see ~Tfmain).
    plat::Application::terminate();
}

void Tfmain::mediaplayerClick(plat::MediaButton button)
{
    switch (button) {
    case plat::MediaButton::Play: {
        const std::string name = tname->text();
        std::string why;
        if (!plat::playsound(name.c_str(), &why))
            say(strings::format("Cannot play %s: %s", name.c_str(), why.c_str()));
        break;
    }
    case plat::MediaButton::Stop: plat::playsound(nullptr); break;
    }
}
