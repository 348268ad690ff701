#pragma once
// What each of vobrin's fields does, written once: the fields' tips and the Help window (F1) are
// made from these rows.
#include <string>
#include <vector>

struct FieldHelp {
    const char* control;  // the control's name: "tstart1"
    const char* caption;  // as the window names it: "Sweep 1: Start"
    const char* what;     // what it does, with its unit
};

const std::vector<FieldHelp>& fieldhelp();

// The Help window's text: the program's name, version and licence, then every field and button.
std::string generatorhelp();
