/*
 * Holds the key and mouse help of the three views as tables and turns it into text. Each view has
 * one vector of KeyHelp rows (keys, action, codes), and wording shared between views is a single
 * constant copied into the vectors. keytip, keytable and analyserhelp fetch their rows through
 * keyhelp, so an edited row changes in all three outputs. The rows carry Markdown backquotes:
 * keytable keeps them, while keytip and analyserhelp strip them through plain.
 */
#include "analyser/model/keyhelp.h"

#include "core/text/cmdline.h"

namespace {

// Rows that several views share, word for word.
const KeyHelp undorow = {
    "Backspace", "undo the last change of the limits (by a key, a rectangle, the wheel or Home), step by step", ""};
const KeyHelp wheelrow = {
    "wheel", "zoom the horizontal axis in (away from you) or out by 2 around the pointer, never beyond the signal", ""};
// Refers to the `<` and `>` rows of the views, so the quarter named here has to agree with them.
const KeyHelp panrow = {"Shift+wheel", "move by a quarter, as `<` and `>` do", ""};
const KeyHelp verticalrow = {"Ctrl+wheel", "zoom the vertical axis in or out by 2 around the pointer", ""};
const KeyHelp copyrow = {"Ctrl+C", "copy the picture to the clipboard", ""};
// Listed for the spectrogram and the spectrum, the two views with a frequency axis.
const KeyHelp logrow = {
    "`l`",
    "frequency axis linear or logarithmic (decades; a minimum at or below 0 Hz is drawn from the first bin); the "
    "caption ends in \"(logarithmic frequency)\" while it is logarithmic, and every key, rectangle and read-out "
    "works on it",
    "L"};
// The codes field is empty because EventCode has no entry for this letter; keytable then leaves
// the cell blank and analyserhelp omits the bracket.
const KeyHelp playrow = {
    "`p`",
    "play the stretch shown, first sample to last, with a cyan line over the waveform and the spectrogram at the "
    "sample being heard; `p` again stops",
    ""};
const KeyHelp stoprow = {"Escape", "stop playing", ""};
// Listed for the waveform and the spectrogram, as the play and stop rows are; the spectrum has no
// M code.
const KeyHelp statsrow = {
    "`m`",
    "statistics of the stretch shown, first sample to last, as one line in Messages: minimum, maximum, peak, RMS, DC "
    "offset (the mean), crest factor and clipped samples (at the sample size's extremes), the levels also in dBFS",
    "M"};
const KeyHelp scalesrow = {
    "`t`",
    "labelled scales on or off (in all three views): every grid line with its value, each axis with its unit, the "
    "spectrogram's colour bar; the plot shrinks to make room and every key, rectangle and read-out follows it",
    "T"};

// Row order here is the order of the lines in every output. Blanks separate the entries of the
// codes field, so the space character itself has to be spelled as the word "space".
const std::vector<KeyHelp> waverows = {
    {"left drag, right and down",
     "zoom into the rectangle: its edges become First sample, Segments and the minimum and maximum signal (a drag left "
     "or up changes nothing)",
     "1 @ U"},
    {"middle button, or `s`", "spectrum of the segment that starts at the pointer", "2 S"},
    {"space", "\"H=… V=…\" (sample or seconds, and value) under the pointer, in the top left corner", "space"},
    {"`a` / `r`", "halve / double Segments, same first sample", "A R"},
    {"`,` or `<` / `.` or `>`", "move back / forward by a quarter of the segment", ", < . >"},
    {"`+` / `-`", "halve / double the vertical range, keeping the bottom", "+ -"},
    {"↑ / ↓", "move the vertical range up / down by a quarter", "^ _"},
    {"`g`", "grid on or off (in all three views)", "G"},
    scalesrow,
    {"Home", "the whole signal: first sample 1, every sample, the full range of the sample size", ""},
    undorow,
    wheelrow,
    panrow,
    verticalrow,
    {"Ctrl+S", "save the picture as a PNG file (the dialog offers the signal's name and \"-waveform.png\")", ""},
    copyrow,
    playrow,
    stoprow,
    statsrow,
};

// A and R act on Segments as in the waveform, but + and - and the arrows act on the frequency
// range, which is the vertical axis here.
const std::vector<KeyHelp> spectrogramrows = {
    {"left drag, right and down",
     "zoom into the rectangle: First sample, Segments and the minimum and maximum frequency", "1 @ U"},
    {"middle button, or `s`",
     "spectrum of the segment that starts at the pointer, with the spectrogram's frequency and amplitude limits",
     "2 S"},
    {"space", "\"H=… F=… Hz\" (sample or seconds, and frequency) under the pointer", "space"},
    {"`a` / `r`", "halve / double Segments", "A R"},
    {"`,` or `<` / `.` or `>`", "move back / forward by a quarter of Segments", ", < . >"},
    {"`+` / `-`", "halve / double the frequency range, keeping the minimum", "+ -"},
    {"↑ / ↓", "move the frequency range up / down by a quarter", "^ _"},
    {"`g`", "grid on or off", "G"},
    scalesrow,
    logrow,
    {"Home", "the whole file, from 0 to half the sampling rate", ""},
    undorow,
    wheelrow,
    panrow,
    verticalrow,
    {"Ctrl+S", "save the picture as a PNG file (the dialog offers the signal's name and \"-spectrogram.png\")", ""},
    copyrow,
    playrow,
    stoprow,
    statsrow,
};

// The same codes act on other quantities here: A, R and the comma and period pairs change the
// frequency range, while + and - and the arrows change the amplitude range.
const std::vector<KeyHelp> spectrumrows = {
    {"left drag, right and down", "zoom into the rectangle: the frequency and amplitude limits", "1 @ U"},
    {"middle button, or space", "\"F=… Hz M=…\" (frequency and amplitude) under the pointer", "2 space"},
    {"`a` / `r`", "halve / double the frequency range, keeping the minimum", "A R"},
    {"`,` or `<` / `.` or `>`", "move the frequency range down / up by a quarter", ", < . >"},
    {"`+` / `-`",
     "halve / double the amplitude range, keeping the bottom (on the scale in use: linear, square root or logarithmic)",
     "+ -"},
    {"↑ / ↓", "move the amplitude range up / down by a quarter", "^ _"},
    {"`}` / `{`", "next / previous segment: First sample ± 1", "} {"},
    {"`]` / `[`", "First sample ± Shift step (of the spectrogram parameters)", "] ["},
    {"`g`", "grid on or off", "G"},
    scalesrow,
    logrow,
    {"Home", "from 0 to half the sampling rate", ""},
    undorow,
    wheelrow,
    panrow,
    verticalrow,
    {"Ctrl+S", "save the picture as a PNG file (the dialog offers the signal's name and \"-spectrum.png\")", ""},
    {"`v`",
     "what the spectrum shows, in turn: one segment (at start), the average (the root of the mean power of each bin "
     "over every segment of the spectrogram's stretch, with its FFT length, window and shift step) and the peak "
     "hold (the largest amplitude of each bin); the caption and the peak line say the mode and the number of "
     "segments, and a long one is computed in the background (Escape stops it)",
     "V"},
    copyrow,
    {"Ctrl+E",
     "save the spectrum as a CSV file: per bin its frequency in Hz, |F| as List writes it, the amplitude plotted, "
     "that amplitude on the scale in use, and in dBFS",
     ""},
};

// The text without the README's backquotes.
std::string plain(const char* text)
{
    // Drops backquotes wherever they stand, so "`a` / `r`" becomes "a / r". Going byte by byte
    // does not harm the arrows or the ellipsis, since no byte of a multi-byte UTF-8 character
    // equals a backquote.
    std::string s;
    for (const char* p = text; *p; ++p)
        if (*p != '`')
            s.push_back(*p);
    return s;
}

}  // namespace

// Returns a reference to a table that lives as long as the program, so callers may keep it. The
// tables are built during static initialisation, so an initialiser in another source file must not
// rely on them.
const std::vector<KeyHelp>& keyhelp(HelpView view)
{
    // There is no default label, so a compiler can warn when a new HelpView value is not handled;
    // until it is, that value gets the waveform's rows.
    switch (view) {
    case HelpView::spectrogram: return spectrogramrows;
    case HelpView::spectrum: return spectrumrows;
    case HelpView::waveform: break;
    }
    return waverows;
}

// Falls back to the waveform as keyhelp does, so caption and rows stay matched for any value.
std::string helpcaption(HelpView view)
{
    switch (view) {
    case HelpView::spectrogram: return "Spectrogram";
    case HelpView::spectrum: return "Spectrum";
    case HelpView::waveform: break;
    }
    return "Waveform (main window)";
}

// One line per row, with the newline put before every row but the first, so the tip has no
// trailing line break. The codes are left out.
std::string keytip(HelpView view)
{
    std::string tip;
    for (const KeyHelp& k : keyhelp(view))
        tip += (tip.empty() ? "" : "\n") + plain(k.keys) + ": " + plain(k.action);
    return tip;
}

// Builds a Markdown table with one line per row, keeping the backquotes in keys and action and
// adding them around the codes.
std::string keytable(HelpView view)
{
    std::string table = "| action | what it does | code |\n|---|---|---|\n";
    for (const KeyHelp& k : keyhelp(view)) {
        // Each code in backquotes, but the word "space" as it is.
        std::string codes, word;
        // Splits the codes at blanks. The loop has no end condition because the terminating null
        // must still pass through the body to flush the last word: "2 space" gives "`2` space". An
        // empty word is skipped, so an empty field yields an empty cell.
        for (const char* p = k.codes;; ++p) {
            if (*p != ' ' && *p != '\0') {
                word.push_back(*p);
                continue;
            }
            if (!word.empty())
                codes += (codes.empty() ? "" : " ") + (word == "space" ? word : "`" + word + "`");
            word.clear();
            if (*p == '\0')
                break;
        }
        table += "| " + std::string(k.keys) + " | " + k.action + " | " + codes + " |\n";
    }
    return table;
}

// Joins a version and licence heading, an introduction, one section per view built from the
// tables, and a closing section of fixed text.
std::string analyserhelp()
{
    std::string text = std::string("tessikw ") + cmdline::programversion +
        ": the Tessik signal analyser\nLicence: " + cmdline::programlicence +
        " (GNU General Public License, version 3 or any later version); no warranty.\n\n";
    // Explains the codes 1, @, U and 2 in words, so it has to follow any change to their values in
    // EventCode.
    text += "Keys act at the last position of the pointer over the view; letters work in either case. A key "
            "that changes a limit writes it into the view's parameter window and draws again. The code is "
            "the character the view receives; typing it acts the same (1, @ and U are the left button's "
            "press, drag and release, 2 the middle button).\n";
    for (HelpView v : {HelpView::waveform, HelpView::spectrogram, HelpView::spectrum}) {
        // The text so far ends in a newline, so the leading one here leaves a blank line above
        // each heading.
        text += "\n" + helpcaption(v) + "\n";
        // Two lines per row, for example "  g  [code G]" and then the indented action. The bracket
        // appears only when the codes field is not empty, and shows the codes as written, as in
        // "[code 1 @ U]".
        for (const KeyHelp& k : keyhelp(v))
            text += "  " + plain(k.keys) + (*k.codes ? std::string("  [code ") + k.codes + "]" : std::string()) +
                "\n      " + plain(k.action) + "\n";
    }
    // These keys come from no table, so neither keytip nor keytable shows this section, and a
    // change to one of them has to be made here by hand.
    text += "\nEverywhere\n"
            "  F1  this help\n"
            "  F2  lay out every shown window to fill the screen without overlap (no view or field uses F2)\n"
            "  Ctrl+O  Read signal;  Ctrl+Q  Quit;  F10 or Alt+M  the menu\n"
            "  Return in a parameter window  Apply (Plot in the spectrum parameters); on a button, that button\n"
            "  Escape in a parameter window  hide it; the keyboard goes back where it was\n"
            "  Ctrl+S in Messages  save the log as a text file\n"
            "  a WAV file dropped onto any window is read\n";
    return text;
}
