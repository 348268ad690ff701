#pragma once
// The generator's one window: every synthesis setting as a text field, "Write file", "Quit", the
// message memo and the player bar that plays the file named in `tname`.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/synth/synthesis.h"
#include "platform/background.h"
#include "platform/ui.h"

class Tfmain : public plat::Form {
public:
    Tfmain();
    // A file still being written by this window is stopped first (nothing of it is left).
    ~Tfmain() override;

    // Sweep rows: start, end and amplitude of sweeps 1..3.
    plat::Edit *tstart1, *tstart2, *tstart3;
    plat::Edit *tend1, *tend2, *tend3;
    plat::Edit *tampl1, *tampl2, *tampl3;
    plat::Edit* tampln;               // noise amplitude
    plat::Edit* tlimit;               // stop percentage
    plat::Edit *ttrw1, *ttrw2;        // transition tone frequencies
    plat::Edit *ttramp1, *ttramp2;    // their amplitudes
    plat::Edit *ttrfase1, *ttrfase2;  // their phases, degrees
    plat::Edit* tbloco;               // period of the alternation, samples
    plat::Edit* tname;                // output file
    plat::Edit* tsampling;
    plat::Edit* tsamples;
    plat::CheckBox* scorrect;
    plat::MediaPlayer* mediaplayer;
    plat::Button *bwrite, *bquit;
    plat::Button* bstop;          // stops the file being written; enabled only then
    plat::ProgressBar* progress;  // how far the file being written has come
    plat::Memo* message1;

    // The label that captions a field (nullptr for a control without one).
    const plat::Label* labelof(const plat::Control* field) const;

    // Converts every synthesis field, in the order the synthesis reads them; a text that does not
    // convert raises strings::ConversionError.
    vobrin::SynthParams readparams() const;

    // Writes the file named in `tname` and reports the outcome as one line in `message1`. Every field
    // is converted and checked before the file is created: a conversion error escapes to the exception
    // display, a refusal is one line; neither creates or truncates a file. The samples are made and
    // written off the window's thread, so the window keeps answering; `progress` follows the run,
    // "Write file" is disabled until it ends (pressed meanwhile by other means, it says so in one
    // line), and Stop or Escape ends it with one line, leaving no file and an existing one as it was,
    // and the noise where it stood before the run.
    void bwriteClick();
    void bstopClick();
    void bquitClick();
    // Whether a file is being written, and waiting for its end (its line is written then).
    bool writing() const;
    void finishwriting();
    // Play starts the file named in `tname` playing in the background; Stop stops it.
    void mediaplayerClick(plat::MediaButton button);

private:
    // Appends one line to `message1`, control characters shown as '?'.
    void say(const std::string& line);
    // The end of a run: its line, the noise carried on unless it was stopped, the buttons as before.
    struct Run;
    void finished(const std::shared_ptr<Run>& run);
    plat::Edit* field(int row, int column, const std::string& name, const std::string& text,
                      const std::string& accessible, int width = 64);
    std::vector<std::pair<const plat::Control*, const plat::Label*>> labels_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // what the writing thread's posts check
    bool stopasked_ = false;
    plat::Job job_;  // last: it ends, and its thread with it, before the controls go
};

namespace vobrin {

// For tests: called on the writing thread after each block with the samples written so far, before
// the run looks at its stop flag; a test holds the run there to act while it is going. Empty: none.
void setwriteblockhook(std::function<void(std::int64_t written, const std::atomic<bool>& stop)> hook);

}  // namespace vobrin

// The window of the running program (start-up creates it).
extern Tfmain* fmain;

namespace vobrin {

// The synthesis state of the running program, carried from one written file to the next. Tests start
// afresh with `generatorstate() = GeneratorState{};`.
GeneratorState& generatorstate();

}  // namespace vobrin
