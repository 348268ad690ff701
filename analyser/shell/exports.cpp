/*
 * Each save asks for a file name first and returns silently when the dialog gives none, before any
 * content is built. The picture, table or log then becomes one string of bytes for saveexport.
 * Copying a picture needs no name and goes straight to the clipboard.
 */
#include "analyser/shell/exports.h"

#include "analyser/model/log.h"
#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/viewevents.h"
#include "analyser/views/spectrum/spectrum.h"
#include "platform/ui.h"

std::string proposedname(const std::string& what)
{
    const AnalysisState& st = state();
    std::string stem = "tessik";
    if (st.signalok) {
        // Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept.
        stem = st.currentfile.substr(st.currentfile.find_last_of('/') + 1);
        // Only the last extension goes: "a/rec.old.wav" gives "rec.old", while ".wav" keeps its
        // leading dot.
        if (const auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0)
            stem.erase(dot);
        if (stem.empty())
            stem = "tessik";
    }
    return stem + "-" + what;
}

void savepicture(plat::Form& window, const plat::PaintBox& box, const std::string& view)
{
    const auto name =
        plat::asksavename(window, "Save the " + view + " as", "PNG image|*.png", proposedname(view + ".png"));
    if (!name)
        return;
    const std::vector<std::uint8_t> png = box.png();
    // Built from a range, the string keeps the zero bytes a PNG contains.
    saveexport(*name, std::string(png.begin(), png.end()), "Picture of the " + view);
}

void copypicture(const plat::PaintBox& box, const std::string& view)
{
    box.copyToClipboard();
    logprintf("Picture of the %s copied to the clipboard", view.c_str());
}

void savespectrum()
{
    const auto name = plat::asksavename(*ffft, "Save the spectrum as", "CSV table|*.csv", proposedname("spectrum.csv"));
    if (!name)
        return;
    // Tested after the dialog because the message names the chosen file.
    if (!state().signalok) {
        logprintf("Cannot save %s: no spectrum to save; read a signal first", name->c_str());
        return;
    }
    // Without a spectrum here, the signal's file has gone or changed, and opening it said so.
    const std::optional<std::string> csv = spectrumcsv();
    if (!csv)
        return;
    saveexport(*name, *csv, "Spectrum");
}

void savelog()
{
    const auto name = plat::asksavename(*fmessages, "Save the messages as", "Text|*.txt", proposedname("messages.txt"));
    if (!name)
        return;
    std::string text;
    for (const std::string& line : fmessages->tty1->lines())
        text += line + "\n";
    saveexport(*name, text, "Messages");
}
