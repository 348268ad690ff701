#pragma once
// Many files at once: the outputs a list of inputs maps to, and the run of one task per file, several
// at a time, each in a worker process of its own, with the progress bar of a terminal.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tessik {

// What one file's task gives: its text for standard output (printed in the order of the files), and
// the lines that say why it failed (empty: it succeeded).
struct Outcome {
    std::string out;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

using FileTask = std::function<Outcome(std::size_t index)>;

struct BatchOptions {
    int jobs = 1;                    // files at a time; above 1 each runs in a worker process
    bool progress = false;           // draw the progress bar on standard error (a terminal)
    std::vector<std::string> names;  // the files, for the line of one whose worker ended without a result
};

// Runs `task` for every index below `count`, at most `jobs` at once. Every outcome's text goes to
// standard output in the order of the indices, every error line to standard error as it comes. A
// worker that ends without an outcome (killed, crashed) fails its file with one line, and another
// takes its place. Returns the number of files that failed.
std::size_t runbatch(std::size_t count, const BatchOptions& options, const FileTask& task);

// How the outputs of the files are named by -o OUT:
//  - a folder (OUT ends in '/' or names an existing folder): OUT/<stem>-<view>.<ext>, as the windows'
//    save dialogs propose;
//  - a pattern (OUT holds '{'): {stem} is the input's name without its folder and extension, {view}
//    the view ("waveform", "spectrum"), {name} the input's name without its folder, {dir} its folder
//    (". " for none), {{ and }} a brace;
//  - otherwise one file, for one input only.
// Returns the outputs, or "" in `why` for a usage error: an unknown {word}, one file for several
// inputs, an output that is one of the inputs, two inputs mapped to one output.
std::vector<std::string> mapoutputs(const std::string& out, const std::vector<std::string>& inputs,
                                    const std::string& view, const std::string& extension, std::string& why);

// The input's name without its folder and its extension ("rec" of "a/rec.wav"; a name that is only
// an extension, ".wav", is kept).
std::string stemof(const std::string& path);

}  // namespace tessik
