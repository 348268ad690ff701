/*
 * Saves a block of bytes through fileio::SaveFile and logs one line for either outcome.
 */
#include "analyser/model/export.h"

#include "analyser/model/log.h"
#include "core/io/savefile.h"

bool saveexport(const std::string& name, const std::string& bytes, const std::string& what)
{
    fileio::SaveFile out;
    std::string why;
    if (!out.open(name, &why) || !out.write(bytes.data(), bytes.size()) || !out.commit(&why)) {
        // A failed write does not fill `why`; the reason then comes from out.error().
        if (why.empty())
            why = out.error();
        logprintf("Cannot save %s: %s", name.c_str(), why.c_str());
        return false;
    }
    logprintf("%s saved as %s", what.c_str(), name.c_str());
    return true;
}
