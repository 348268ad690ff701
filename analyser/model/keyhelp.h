#pragma once
// What each view answers, written once: the hover tips of the paint boxes, the Help window (F1) and
// the README's tables of keys are all made from these rows, so they cannot say different things.
#include <string>
#include <vector>

enum class HelpView { waveform, spectrogram, spectrum };

struct KeyHelp {
    const char* keys;    // as the README writes them: `a` / `r`, middle button, ↑ / ↓
    const char* action;  // what it does
    const char* codes;   // the event codes the keys send (a typed code acts the same), or "" for none
};

const std::vector<KeyHelp>& keyhelp(HelpView view);

// The view's caption in the README and the Help window: "Waveform" (main window), "Spectrogram", …
std::string helpcaption(HelpView view);

// The paint box's tip: a line "keys: action" per row, the README's backquotes left out.
std::string keytip(HelpView view);

// The README's table of the view: a header row, the rule, and a row per key.
std::string keytable(HelpView view);

// The Help window's text: the program's name, version and licence, then every view's keys with
// their codes, the menu's shortcuts and what works in every window.
std::string analyserhelp();
