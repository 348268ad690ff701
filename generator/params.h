#pragma once
// vobrin's synthesis fields as text, without the window: the name of each field, the option that
// stands for it on tessik's command line, the text the window starts with, and the one conversion of
// the texts into SynthParams that the window and `tessik generate` share.
#include <functional>
#include <string>
#include <vector>

#include "core/synth/synthesis.h"

namespace vobrin {

struct SynthField {
    const char* control;  // the window's field: "tstart1"
    const char* option;   // tessik generate's option, without "--": "start1"
    const char* text;     // the text the window's field starts with: "0"
};

// The synthesis fields (every one but the file name and the "Correct stop" box), in the window's order.
const std::vector<SynthField>& synthfields();

// Converts the fields' texts in the order the synthesis reads them (a text that does not convert
// raises strings::ConversionError, naming it): `text(control)` gives a field's text by its control's
// name; `correct` is the "Correct stop" box.
SynthParams synthparams(const std::function<std::string(const char* control)>& text, bool correct);

}  // namespace vobrin

namespace vobrin {
// The text a synthesis field starts with, by its control's name ("" for a name not in synthfields()).
const char* starttext(const char* control);
}  // namespace vobrin
