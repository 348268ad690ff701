#include "generator/window.h"

#include <cstdint>

#include "core/text/convert.h"
#include "core/text/format.h"
#include "core/text/printable.h"
#include "generator/fieldhelp.h"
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
    tstart1 = field(1, 0, "tstart1", "0", "Sweep 1: Start");
    tstart2 = field(2, 0, "tstart2", "5000", "Sweep 2: Start");
    tstart3 = field(3, 0, "tstart3", "4000", "Sweep 3: Start");
    tend1 = field(1, 1, "tend1", "5000", "Sweep 1: End");
    tend2 = field(2, 1, "tend2", "1000", "Sweep 2: End");
    tend3 = field(3, 1, "tend3", "0", "Sweep 3: End");
    tampl1 = field(1, 2, "tampl1", "5000", "Sweep 1: Amplitude");
    tampl2 = field(2, 2, "tampl2", "5000", "Sweep 2: Amplitude");
    tampl3 = field(3, 2, "tampl3", "5000", "Sweep 3: Amplitude");
    tampln = field(4, 0, "tampln", "1000", "Noise: Amplitude");
    ttrw1 = field(5, 0, "ttrw1", "500", "Transition: Freq. 1");
    ttrw2 = field(5, 1, "ttrw2", "1000", "Freq. 2");  // a label of its own: named by it alone
    ttramp1 = field(6, 0, "ttramp1", "5000", "Ampl. 1");
    ttramp2 = field(6, 1, "ttramp2", "5000", "Ampl. 2");
    ttrfase1 = field(7, 0, "ttrfase1", "0", "Phase 1");
    ttrfase2 = field(7, 1, "ttrfase2", "0", "Phase 2");
    tbloco = field(8, 0, "tbloco", "10000", "Period (samples)");
    tname = field(9, 0, "tname", "sample.wav", "File name (.wav)", 188);
    tsampling = field(10, 0, "tsampling", "11025", "Sampling rate");
    tsamples = field(11, 0, "tsamples", "50000", "Number of samples");

    bwrite = add<plat::Button>("bwrite", 8, rowy(12), 100, 25, "Write file");
    bwrite->setAccessibleName("Write file");
    bwrite->onClick = [this] { bwriteClick(); };
    bquit = add<plat::Button>("bquit", 120, rowy(12), 100, 25, "Quit");
    bquit->setAccessibleName("Quit");
    bquit->onClick = [this] { bquitClick(); };

    message1 = add<plat::Memo>("message1", 8, 312, 537, 241);
    message1->setAccessibleName("Messages");
    message1->appendLine("Simple signal generator");
    message1->appendLine("Written by the Tessik team");
    message1->appendLine("Version 2.0 - 21/7/2019");

    mediaplayer = add<plat::MediaPlayer>("mediaplayer", labelx[2], rowy(9), 64, 25);
    mediaplayer->onClick = [this](plat::MediaButton b) { mediaplayerClick(b); };

    tlimit = field(4, 2, "tlimit", "100", "Stop at %");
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

static double real(const plat::Edit* e)
{
    return strings::strtofloat(e->text());
}
static int integer(const plat::Edit* e)
{
    return strings::strtoint(e->text());
}

vobrin::SynthParams Tfmain::readparams() const
{
    vobrin::SynthParams p;
    p.nsamples = real(tsamples);
    p.fs = real(tsampling);
    plat::Edit* const starts[3] = {tstart1, tstart2, tstart3};
    plat::Edit* const ends[3] = {tend1, tend2, tend3};
    for (int k = 0; k < 3; ++k) {
        p.end[k] = real(ends[k]);
        p.start[k] = real(starts[k]);
    }
    p.ampl[0] = integer(tampl1);
    p.ampl[1] = integer(tampl2);
    p.ampl[2] = integer(tampl3);
    p.noiseampl = static_cast<std::int16_t>(static_cast<std::uint16_t>(integer(tampln)));
    p.trfreq[0] = real(ttrw1);
    p.trfreq[1] = real(ttrw2);
    p.trphase[0] = real(ttrfase1);
    p.trphase[1] = real(ttrfase2);
    p.period = real(tbloco);
    p.tramp[0] = integer(ttramp1);
    p.tramp[1] = integer(ttramp2);
    p.limit = real(tlimit);
    p.correct = scorrect->checked();
    return p;
}

void Tfmain::bwriteClick()
{
    const vobrin::SynthParams p = readparams();
    const std::string name = tname->text();
    if (const std::string why = vobrin::refusal(p); !why.empty()) {
        say(why);
        return;
    }
    std::vector<std::string> failure;
    if (!vobrin::writesignal(name, p, vobrin::generatorstate(), &failure)) {
        for (const std::string& line : failure)
            say(line);
        return;
    }
    say(strings::format("File %s written.", name.c_str()));
}

void Tfmain::say(const std::string& line)
{
    // A control character in the typed name (a line feed, say) shows as '?': one message, one line.
    message1->appendLine(strings::printable(line));
}

void Tfmain::bquitClick()
{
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
