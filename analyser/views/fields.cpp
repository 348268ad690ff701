#include "analyser/views/fields.h"

#include "core/text/convert.h"
#include "platform/ui.h"

double fieldvalue(const plat::Edit& field)
{
    return strings::strtofloat(field.text());
}

void writecount(plat::Edit& field, double v)
{
    field.setText(strings::fmtcount(v));
}

void writevalue(plat::Edit& field, double v)
{
    field.setText(strings::fmtlg(v));
}
