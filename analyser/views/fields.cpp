#include "analyser/views/fields.h"

#include "core/text/convert.h"
#include "platform/ui.h"

double fieldvalue(const plat::Edit& field)
{
    return plat::strtofloat(field.text());
}

void writecount(plat::Edit& field, double v)
{
    field.setText(plat::fmtcount(v));
}

void writevalue(plat::Edit& field, double v)
{
    field.setText(plat::fmtlg(v));
}
