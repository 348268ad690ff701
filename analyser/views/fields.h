#pragma once
// The parameter fields of the views as numbers. Every read converts the field's current text
// (strings::ConversionError when it is not a number); every write formats the value: sample numbers and
// counts in full ("1499999"), other values with "%lg".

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
