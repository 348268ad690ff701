// The filter window against hostile but ordinary files: pipes, folders and devices named in any of its
// three file fields, links, an output that is the filter file or the current signal, a filter file
// too large to be one, a disk that fills up and names that hold line feeds. Every case ends in one
// line, never waits, logs no success and leaves the folder and an existing output as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/io/openpolicy.h"
#include "filterfixture.h"

namespace {

namespace fs = std::filesystem;

class FilterFiles : public Filter {
public:
    // Empties the folder and makes the pipe and the folder that the cases name.
    void fresh()
    {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        fs::create_directory(folder);
    }

    std::string pipe = dir.file("pipe.wav");
    std::string folder = dir.file("folder.wav");
};

bool saved(const Lines& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("Filtered sample saved", 0) == 0; });
}

TEST_F(FilterFiles, WhatCannotBeReadOrWrittenEndsInOneLineAndLeavesEverythingAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(FilterFiles&)> arrange;  // points a field somewhere
        std::function<Lines(FilterFiles&)> last;    // the lines that end the log
        std::optional<std::uint64_t> disk = {};     // the room left on the "disk", in bytes
    };
    // The line of a file that cannot be opened, and the system's reason after it.
    const auto notfound = [](const std::string& name, const char* why) {
        return Lines{"File " + name + " not found", name + ": " + why};
    };
    const auto cannotopen = [](const std::string& name, const char* why) {
        return Lines{"Impossible to open file " + name, name + ": " + why};
    };
    const std::vector<Case> cases = {
        {"input is a pipe", [](FilterFiles& f) { ffilter->tinfile->setText(f.pipe); },
         [&](FilterFiles& f) { return notfound(f.pipe, "not a regular file"); }},
        {"input is a folder", [](FilterFiles& f) { ffilter->tinfile->setText(f.folder); },
         [&](FilterFiles& f) { return notfound(f.folder, "Is a directory"); }},
        {"input is a device", [](FilterFiles&) { ffilter->tinfile->setText("/dev/zero"); },
         [&](FilterFiles&) { return notfound("/dev/zero", "not a regular file"); }},
        {"input is a kernel file", [](FilterFiles&) { ffilter->tinfile->setText("/proc/self/status"); },
         [&](FilterFiles&) { return notfound("/proc/self/status", fileio::pseudofilereason); }},
        {"filter file is a pipe", [](FilterFiles& f) { ffilter->tfilter->setText(f.pipe); },
         [&](FilterFiles& f) { return notfound(f.pipe, "not a regular file"); }},
        {"filter file is a folder", [](FilterFiles& f) { ffilter->tfilter->setText(f.folder); },
         [&](FilterFiles& f) { return notfound(f.folder, "Is a directory"); }},
        {"filter file is a device", [](FilterFiles&) { ffilter->tfilter->setText("/dev/zero"); },
         [&](FilterFiles&) { return notfound("/dev/zero", "not a regular file"); }},
        {"filter file over 64 KiB",
         [](FilterFiles& f) { f.filtertext(sections(1) + std::string(65536 - sections(1).size() + 1, ' ')); },
         [](FilterFiles& f) { return Lines{"Filter file " + f.filterfile + " is larger than 64 KiB"}; }},
        {"output is a pipe", [](FilterFiles& f) { ffilter->toutfile->setText(f.pipe); },
         [&](FilterFiles& f) { return cannotopen(f.pipe, "not a regular file"); }},
        {"output is a folder", [](FilterFiles& f) { ffilter->toutfile->setText(f.folder); },
         [&](FilterFiles& f) { return cannotopen(f.folder, "Is a directory"); }},
        {"output is a device", [](FilterFiles&) { ffilter->toutfile->setText("/dev/full"); },
         [&](FilterFiles&) { return cannotopen("/dev/full", "not a regular file"); }},
        {"output is the program's own output", [](FilterFiles&) { ffilter->toutfile->setText("/proc/self/fd/1"); },
         [&](FilterFiles&) { return cannotopen("/proc/self/fd/1", fileio::pseudofilereason); }},
        {"output is the filter file through a link",
         [](FilterFiles& f) {
             fs::create_symlink(f.filterfile, f.dir.file("link.mul"));
             ffilter->toutfile->setText(f.dir.file("link.mul"));
         },
         [](FilterFiles&) { return Lines{"The output file must be different from the filter file"}; }},
        {"output is the current signal, input another file",
         [](FilterFiles& f) {
             fs::copy_file(f.in, f.dir.file("copy.wav"));
             ffilter->tinfile->setText(f.dir.file("copy.wav"));
             ffilter->toutfile->setText(f.dir.path() + "/./" + "in.wav");
         },
         [](FilterFiles&) { return Lines{"The output file must be different from the signal currently read"}; }},
        {"disk full", [](FilterFiles&) {},
         [](FilterFiles& f) { return Lines{"Impossible to write file " + f.out + ": File too large"}; }, 1000},
        {"disk full after the header", [](FilterFiles&) {},
         [](FilterFiles& f) { return Lines{"Impossible to write file " + f.out + ": File too large"}; }, 44},
        {"input named with a line feed",
         [](FilterFiles& f) { ffilter->tinfile->setText(f.dir.file("x.wav\nThe file x.wav is valid")); },
         [&](FilterFiles& f) {
             return notfound(f.dir.file("x.wav?The file x.wav is valid"), "No such file or directory");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::vector<int> samples(40000);  // more than one block of output: a write fails inside the loop
        for (int i = 0; i < 40000; ++i)
            samples[i] = i % 1000;
        signal(samples, 16);
        filtertext(sections(1));
        testsupport::writeFile(out, {1, 2, 3});
        c.arrange(*this);
        const auto before = testsupport::listFolder(dir.path());
        const Bytes input = testsupport::readFile(in), filter = testsupport::readFile(filterfile);
        Lines lines;
        EXPECT_FALSE(testsupport::waitsOnFifo(pipe, [&] {
            std::optional<testsupport::FileSizeLimit> full;
            if (c.disk)
                full.emplace(*c.disk);
            lines = apply();
        }));
        const Lines last = c.last(*this);
        ASSERT_GE(lines.size(), last.size());
        EXPECT_EQ(Lines(lines.end() - static_cast<long>(last.size()), lines.end()), last);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), last.front()), 1);
        EXPECT_FALSE(saved(lines));
        EXPECT_EQ(testsupport::listFolder(dir.path()), before);
        EXPECT_EQ(testsupport::readFile(out), (Bytes{1, 2, 3}));
        EXPECT_EQ(testsupport::readFile(in), input);
        EXPECT_EQ(testsupport::readFile(filterfile), filter);
    }
    EXPECT_TRUE(testsupport::shownExceptions().empty());
}

// An output reached through a link is written into the file the link leads to; the link stays.
TEST_F(FilterFiles, OutputThroughALinkKeepsTheLink)
{
    fresh();
    signal({1, 2, 3}, 16);
    filtertext(sections(1));
    fs::create_directory(dir.file("real"));
    testsupport::writeFile(dir.file("real/out.wav"), {9, 9});
    fs::create_symlink("real/out.wav", out);
    EXPECT_EQ(apply().back(), "Filtered sample saved as " + out);
    EXPECT_TRUE(fs::is_symlink(out));
    EXPECT_EQ(written(16), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(testsupport::listFolder(dir.file("real")), std::vector<std::string>{"out.wav"});
}

// A filter file of exactly 64 KiB is still read; one byte more is refused (above).
TEST_F(FilterFiles, FilterFileOfSixtyFourKibIsRead)
{
    fresh();
    signal({1, 2, 3}, 16);
    const std::string text = sections(1);
    filtertext(text + std::string(65536 - text.size(), '\n'));
    EXPECT_EQ(apply(), successlines("A1=0 C1=0 F1=0 L1=0 B1=0 H1=-1"));
}

}  // namespace
