/*
 * Reads edit fields as numbers and sends number writes through writefield, which refuses, records
 * or applies them. The file-wide pointer current ties a write to the open FieldChange: the
 * outermost one sets it, gathers old texts and the first refusal, and settles them in its
 * destructor.
 */
#include "analyser/views/fields.h"

#include <algorithm>
#include <cmath>

#include "analyser/model/log.h"
#include "core/text/convert.h"
#include "platform/ui.h"

namespace {

FieldChange* current = nullptr;  // the change that writes belong to, if any

// The field as the user knows it: its label.
std::string label(const plat::Edit& field)
{
    return field.accessibleName().empty() ? field.name() : field.accessibleName();
}

void logrefused(const std::string& label)
{
    logprintf("Refused: the new value of \"%s\" would not be a finite number", label.c_str());
}

}  // namespace

void writefield(plat::Edit& field, double v, const std::string& text);

void writefield(plat::Edit& field, double v, const std::string& text)
{
    FieldChange* change = current;
    if (!std::isfinite(v)) {
        if (!change)
            logrefused(label(field));
        else if (change->refusedfield_.empty())
            change->refusedfield_ = label(field);
        return;
    }
    // A field's text is saved at its first write, so a second write in the same change cannot
    // replace it with the intermediate text.
    if (change &&
        std::none_of(change->old_.begin(), change->old_.end(), [&](const auto& o) { return o.first == &field; }))
        change->old_.emplace_back(&field, field.text());
    field.setText(text);
}

FieldChange::FieldChange() : joined_(current != nullptr)
{
    if (!joined_)
        current = this;
}

FieldChange::~FieldChange()
{
    if (joined_)
        return;
    current = nullptr;
    if (refusedfield_.empty())
        return;
    for (auto it = old_.rbegin(); it != old_.rend(); ++it)
        it->first->setText(it->second);
    logrefused(refusedfield_);
}

double fieldvalue(const plat::Edit& field)
{
    return strings::strtofloat(field.text());
}

void writecount(plat::Edit& field, double v)
{
    // An infinite or NaN value goes on with an empty text, which is not shown because writefield
    // returns before setText.
    writefield(field, v, std::isfinite(v) ? strings::fmtcount(v) : std::string());
}

void writevalue(plat::Edit& field, double v)
{
    writefield(field, v, std::isfinite(v) ? strings::fmtlg(v) : std::string());
}
