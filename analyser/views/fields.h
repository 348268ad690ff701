#pragma once
// The parameter fields of the views as numbers. Every read converts the field's current text
// (strings::ConversionError when it is not a number); every write formats the value: sample numbers and
// counts in full ("1499999"), other values with "%lg".
//
// No write puts a number that is not finite into a field ("inf", "nan"): such a write is refused.
// Inside a FieldChange (one key or band of a view, which may write several fields) a refused write
// undoes the whole change when it ends, so the fields stay as they were, and one log line says which
// field would have left the range; outside one the single write is refused with that line.

#include <string>
#include <utility>
#include <vector>

namespace plat {
class Edit;
}

double fieldvalue(const plat::Edit& field);
void writecount(plat::Edit& field, double v);
void writevalue(plat::Edit& field, double v);

// A field of a sample number or count as the stretch clamp (core/plot/stretch.h) reads and writes it.
struct CountField {
    plat::Edit& field;
    double get() const { return fieldvalue(field); }
    void set(double v) const { writecount(field, v); }
};

// One step of a view's interaction: the writes made while it lives stand together or not at all. A
// change made while another is open joins that one.
class FieldChange {
public:
    FieldChange();
    ~FieldChange();
    FieldChange(const FieldChange&) = delete;
    FieldChange& operator=(const FieldChange&) = delete;

    // Whether a write of this change was refused (the change is undone when it ends).
    bool refused() const { return !refusedfield_.empty(); }

private:
    friend void writefield(plat::Edit& field, double v, const std::string& text);
    bool joined_;                                           // another change was open: this one is part of it
    std::vector<std::pair<plat::Edit*, std::string>> old_;  // each written field's text before the change
    std::string refusedfield_;                              // the first field a write was refused for
};
