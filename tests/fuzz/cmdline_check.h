#pragma once
// What must hold for any command line: parse ends with one action; a usage error, and only it, has a
// problem, which is one line with no control character (it is echoed to a terminal); only a run keeps
// files, every one of them a word given, in order, and none for a program that takes no operand; help
// and version take no file; and answer writes the help or the version to standard output alone, or a
// usage error of clean lines to standard error alone, with the status that goes with it. Shared by
// the libFuzzer target and the test that replays its corpus.
//
// The input: its first byte picks the program (even: tessikw, odd: vobrin), the rest are the words
// after the program's name, separated by NUL bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text/cmdline.h"
#include "core/text/printable.h"

namespace fuzzcheck {

inline const cmdline::Program& fuzzprogram(bool generator)
{
    static const cmdline::Program analyser{"tessikw", "FILE", "Shows a WAV file."};
    static const cmdline::Program vobrin{"vobrin", "", "Writes a test signal."};
    return generator ? vobrin : analyser;
}

// What `answer` wrote to one of its streams.
class Captured {
public:
    Captured() : file_(open_memstream(&text_, &size_)) { }
    ~Captured()
    {
        if (file_)
            std::fclose(file_);
        std::free(text_);
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    std::FILE* file() const { return file_; }
    std::string text()
    {
        std::fflush(file_);
        return std::string(text_ ? text_ : "", size_);
    }

private:
    char* text_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// Lines that a terminal shows as they are written: nothing but the line ends is a control character.
inline bool cleanlines(const std::string& text)
{
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (strings::terminaltext(line) != line)
            return false;
    }
    return strings::terminaltext(text.substr(start)) == text.substr(start);
}

inline std::string commandline(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return "";
    const cmdline::Program& program = fuzzprogram(data[0] & 1);
    std::vector<std::string> words;
    if (size > 1) {
        words.emplace_back();
        for (std::size_t i = 1; i < size; ++i) {
            if (data[i] == 0)
                words.emplace_back();
            else
                words.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<const char*> argv{program.name};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    const cmdline::Parsed p = cmdline::parse(program, static_cast<int>(argv.size()), argv.data());

    using A = cmdline::Parsed::Action;
    if ((p.action == A::usage) != !p.problem.empty())
        return "a problem without a usage error, or a usage error without one";
    if (p.problem.find('\n') != std::string::npos || !cleanlines(p.problem))
        return "a problem with a control character";
    if (p.action != A::run && !p.files.empty())
        return "files kept for an action that is not a run";
    if (*program.operands == '\0' && !p.files.empty())
        return "files for a program that takes none";
    std::size_t next = 0;  // the files are words given, in order
    for (const std::string& f : p.files) {
        while (next < words.size() && words[next] != f)
            ++next;
        if (next == words.size())
            return "a file that is not a word given, or out of order";
        ++next;
    }

    Captured out, err;
    const int status = cmdline::answer(program, p, out.file(), err.file());
    const std::string said = out.text(), complained = err.text();
    switch (p.action) {
    case A::run:
        if (status != 0 || !said.empty() || !complained.empty())
            return "a run answered";
        break;
    case A::help:
    case A::version:
        if (status != 0 || said.empty() || !complained.empty())
            return "help or version not on standard output alone with status 0";
        break;
    case A::usage:
        if (status != 2 || !said.empty() || complained.empty())
            return "a usage error not on standard error alone with status 2";
        if (!cleanlines(complained))
            return "a usage error with a control character";
        break;
    }
    return "";
}

}  // namespace fuzzcheck
