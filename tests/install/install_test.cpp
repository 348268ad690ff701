// The install: `cmake --install` into a temporary prefix whose path holds a space, and what it puts
// there: programs, data, desktop entries, icons and manual pages; and the uninstall that takes it
// all away again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installed.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using installed::prefix;
using installed::quote;
using installed::run;

const fs::path source = TESSIK_SOURCE_DIR;

// Asks for a regular file with all three execute bits, so mode 0755 passes and 0744 does not. A
// path that stat cannot read gives false too.
bool executable(const fs::path& p)
{
    struct stat st { };
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
}

std::vector<fs::path> sourcefiles(const fs::path& dir, const std::string& extension)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == extension)
            out.push_back(e.path());
    return out;
}

// The value of `key` in the [Desktop Entry] group of a desktop file.
std::string entry(const std::string& text, const std::string& key)
{
    // A key counts only at the very start of a line, so asking for Exec does not find TryExec=.
    // The first match wins, and a missing key reads the same as an empty value.
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(key + "=", 0) == 0)
            return l.substr(key.size() + 1);
    return {};
}

// The text with every run of blanks and line breaks made one blank.
std::string flat(const std::string& text)
{
    // A blank is added only after a character that is not one, so "-V,", a line break and
    // "--version" become "-V, --version". Blanks at the start vanish, while a run at the end
    // leaves one.
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

}  // namespace

TEST(Install, PutsProgramsDataAndDocumentsInTheirPlaces)
{
    const fs::path p = prefix();
    for (const char* program : {"bin/tessikw", "bin/vobrin", "bin/tessik-start", "bin/tessik"})
        EXPECT_TRUE(executable(p / program)) << program;
    EXPECT_EQ(testsupport::readText(p / "share/tessik/tessik.xpl"), testsupport::readText(source / "data/tessik.xpl"));
    const auto filters = sourcefiles(source / "data", ".mul");
    // Guards the loop below, which would pass without checking anything if no filter were found.
    ASSERT_GE(filters.size(), 8u);
    for (const fs::path& f : filters)
        EXPECT_EQ(testsupport::readText(p / "share/tessik" / f.filename()), testsupport::readText(f)) << f.filename();
    for (const fs::path& d : sourcefiles(source / "data", ".md"))
        EXPECT_EQ(testsupport::readText(p / "share/doc/tessik/filters" / d.filename()), testsupport::readText(d))
            << d.filename();
    // The licence goes with the documentation, whole.
    EXPECT_EQ(testsupport::readText(p / "share/doc/tessik/LICENSE"), testsupport::readText(source / "LICENSE"));
    // The comparison above shows only that the two texts agree; this shows which licence they
    // hold. The blanks before the version must match exactly.
    EXPECT_NE(
        testsupport::readText(source / "LICENSE").find("GNU GENERAL PUBLIC LICENSE\n                       Version 3"),
        std::string::npos);
    for (const char* file : {"share/man/man1/tessikw.1", "share/man/man1/vobrin.1", "share/man/man1/tessik.1",
                             "share/bash-completion/completions/tessik", "share/applications/tessikw.desktop",
                             "share/applications/vobrin.desktop", "share/icons/hicolor/scalable/apps/tessikw.svg",
                             "share/icons/hicolor/scalable/apps/vobrin.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(p / file)) << file;
        // Data must not be marked as a program. As executable() is false for a missing file too,
        // the line above is what shows that the file is there.
        EXPECT_FALSE(executable(p / file)) << file;
    }
}

TEST(Install, DesktopEntriesAreValidAndStartEachProgramThroughTheLauncher)
{
    const fs::path p = prefix();
    for (const std::string program : {"tessikw", "vobrin"}) {
        SCOPED_TRACE(program);
        const fs::path desktop = p / "share/applications" / (program + ".desktop");
        const auto v = run("desktop-file-validate " + quote(desktop));
        EXPECT_EQ(v.status, 0);
        // The validator can end with status 0 and still print warnings or hints, so both streams
        // must be empty as well.
        EXPECT_EQ(v.out + v.err, "") << "no error, warning or hint";
        const std::string text = testsupport::readText(desktop);
        const std::string launcher = (p / "bin/tessik-start").string();
        // The launcher's path is quoted, as the prefix holds a space.
        // The analyser takes the file a file manager opens with it; the generator opens none.
        const bool opens = program == "tessikw";
        // For tessikw this is the quoted launcher path, then `tessikw %f`; a file manager puts the
        // chosen file's path in place of %f. For vobrin nothing follows the name.
        EXPECT_EQ(entry(text, "Exec"), "\"" + launcher + "\" " + program + (opens ? " %f" : ""));
        EXPECT_EQ(entry(text, "MimeType"), opens ? "audio/x-wav;audio/wav;audio/vnd.wave;" : "");
        // TryExec is a plain path and not a command line, so it stands without the quotes that
        // Exec needs.
        EXPECT_EQ(entry(text, "TryExec"), launcher);
        const fs::path icon = p / "share/icons/hicolor/scalable/apps" / (entry(text, "Icon") + ".svg");
        ASSERT_TRUE(fs::exists(icon)) << icon;
        EXPECT_NE(testsupport::readText(icon).find("<svg"), std::string::npos);
    }
}

// The launcher names the install's own folders, each as one shell word.
TEST(Install, LauncherNamesTheInstalledFolders)
{
    const std::string text = testsupport::readText(fs::path(prefix()) / "bin/tessik-start");
    // The line break on each side makes the match a whole line, so extra text after the closing
    // quote fails. With the prefix /tmp/a b the line must read bindir='/tmp/a b/bin'.
    EXPECT_NE(text.find("\nbindir=" + quote(prefix() + "/bin") + "\n"), std::string::npos);
    EXPECT_NE(text.find("\ndatadir=" + quote(prefix() + "/share/tessik") + "\n"), std::string::npos);
    EXPECT_EQ(text.find("@TESSIK_"), std::string::npos) << "no placeholder is left";
    EXPECT_EQ(run("sh -n " + quote(prefix() + "/bin/tessik-start")).status, 0);
}

// Both renderers with their warnings on: any warning fails. A page with an undefined macro shows
// that the same commands do report warnings.
TEST(Install, ManualPagesRenderWithoutWarnings)
{
    installed::Folder tmp;
    const std::string broken = tmp / "broken.1";
    std::ofstream(broken) << ".TH BROKEN 1\n.SH NAME\nbroken \\- a page\n.XYZZY\n";
    // -ww turns on every groff warning and -z drops the rendered page, so what is left to look at
    // is standard error.
    const std::string groff = "groff -ww -man -Tutf8 -z ";
    const std::string man = "MANWIDTH=80 man --warnings -l ";
    EXPECT_NE(run(groff + quote(broken)).err, "");
    EXPECT_NE(run(man + quote(broken)).err, "");

    for (const std::string page : {"tessikw", "vobrin", "tessik"}) {
        SCOPED_TRACE(page);
        const std::string file = quote(prefix() + "/share/man/man1/" + page + ".1");
        const auto g = run(groff + file);
        EXPECT_EQ(g.status, 0);
        EXPECT_EQ(g.err, "");
        const auto m = run(man + file);
        EXPECT_EQ(m.status, 0);
        EXPECT_EQ(m.err, "");
        // A section heading stands alone at the left margin, so the line breaks on both sides keep
        // the same word in running text from counting.
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "LICENSE", "SEE ALSO"})
            EXPECT_NE(m.out.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
        EXPECT_NE(m.out.find("\nOPTIONS\n"), std::string::npos);
        // The renderer breaks and indents lines to fit the width; flat() undoes this so that a
        // phrase is found wherever it was wrapped.
        EXPECT_NE(flat(m.out).find("-V, --version Print the version and the licence"), std::string::npos);
        EXPECT_NE(flat(m.out).find("(GPL-3.0-or-later)"), std::string::npos);
        // The page's heading names the project's version, as CMake's project(VERSION) gives it.
        const std::string text = testsupport::readText(prefix() + "/share/man/man1/" + page + ".1");
        // Only the first line is searched, so a version number further down the page cannot
        // satisfy the check.
        const std::string heading = text.substr(0, text.find('\n'));
        EXPECT_NE(heading.find(" \"tessik " TESSIK_PROJECT_VERSION "\" "), std::string::npos) << heading;
        EXPECT_NE(flat(m.out).find("/usr/local/share/doc/tessik/LICENSE"), std::string::npos);
    }
}

// The analyser's page has a table for each view, and each names every key of its view's routine.
TEST(Install, AnalysersPageListsEveryKeyOfEachView)
{
    const auto m = run("MANWIDTH=200 man -l " + quote(prefix() + "/share/man/man1/tessikw.1"));
    const std::string& text = m.out;
    struct View {
        const char* heading;
        std::vector<std::string> keys;
    };
    // The order must be that of the page, since each view's table is taken to end where the next
    // view's heading begins.
    const std::vector<View> views = {
        {"Waveform (main window)",
         {"left drag", "middle button", "space", "s", "a", "r", ", or <", ". or >", "+", "-", "Up", "Down", "g"}},
        {"Spectrogram",
         {"left drag", "middle button", "space", "s", "a", "r", ", or <", ". or >", "+", "-", "Up", "Down", "g", "l"}},
        {"Spectrum",
         {"left drag", "middle button or space", "a", "r", ", or <", ". or >", "+", "-", "Up", "Down", "}", "{", "]",
          "[", "g", "l"}},
    };
    for (size_t i = 0; i < views.size(); ++i) {
        const auto begin = text.find("\n   " + std::string(views[i].heading) + "\n");
        ASSERT_NE(begin, std::string::npos) << views[i].heading;
        // The last view has no follower, so its table ends at the FILTER FILES section. The cut
        // matters because the views share keys: without it, a key missing under Waveform would be
        // found under Spectrogram.
        const auto end = i + 1 < views.size() ? text.find("\n   " + std::string(views[i + 1].heading) + "\n")
                                              : text.find("\nFILTER FILES\n");
        const std::string table = text.substr(begin, end - begin);
        for (const std::string& key : views[i].keys) {
            // The key must start the line after the indent and be followed by a blank or the
            // line's end, so `s` is not satisfied by the line for `space`.
            const std::string tag = "\n       " + key;
            EXPECT_TRUE(table.find(tag + " ") != std::string::npos || table.find(tag + "\n") != std::string::npos)
                << views[i].heading << ": " << key;
        }
    }
}

// A staged install (DESTDIR) puts every file below the stage, while what the files name, and what
// the manifest lists, is the final place; uninstall with the same DESTDIR removes it all.
TEST(Install, StagedInstallNamesTheFinalPlace)
{
    installed::Folder stage;
    // mkdtemp() made the stage's name unique, so borrowing its last part gives each run a final
    // place of its own.
    const std::string final = "/opt/tessik test " + fs::path(stage.path()).filename().string();
    // Must hold before going on, because the clean-up below removes this whole folder if it exists
    // after the install.
    ASSERT_FALSE(fs::exists(final));
    const auto manifest = installed::install(final, stage.path());
    if (fs::exists(final)) {
        ADD_FAILURE() << "nothing is installed outside the stage";
        fs::remove_all(final);
    }
    ASSERT_GE(manifest.size(), 20u);
    for (const std::string& f : manifest) {
        EXPECT_EQ(f.rfind(final + "/", 0), 0u) << f;
        // Plain string joining is needed here: `f` is absolute, and the / of fs::path would drop
        // the stage and give `f` alone.
        EXPECT_TRUE(fs::is_regular_file(stage.path() + f)) << f;
    }
    const std::string desktop = testsupport::readText(stage.path() + final + "/share/applications/vobrin.desktop");
    EXPECT_EQ(entry(desktop, "Exec"), "\"" + final + "/bin/tessik-start\" vobrin");
    EXPECT_NE(testsupport::readText(stage.path() + final + "/bin/tessik-start")
                  .find("\nbindir=" + quote(final + "/bin") + "\n"),
              std::string::npos);

    // The install's own manifest lies in the build folder and is written anew by the next install,
    // so the script gets this test's copy.
    const std::string list = stage / "manifest.txt";
    std::ofstream out(list);
    for (const std::string& f : manifest)
        out << f << "\n";
    // The stream lives on to the end of the test, so it is closed by hand; otherwise the script
    // could read a list still partly in the buffer.
    out.close();
    const auto r = run("DESTDIR=" + quote(stage.path()) + " " +
                       quote(std::string(TESSIK_SOURCE_DIR) + "/packaging/uninstall.sh") + " " + quote(list));
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& f : manifest)
        EXPECT_FALSE(fs::exists(stage.path() + f)) << f;
}

TEST(Install, UninstallRemovesEverythingTheInstallPutInPlace)
{
    installed::Folder tmp;
    const std::string other = tmp / "other prefix";
    const auto manifest = installed::install(other);
    ASSERT_GE(manifest.size(), 20u);
    for (const std::string& f : manifest)
        EXPECT_EQ(f.rfind(other + "/", 0), 0u) << f;
    // A file of someone else's in a shared folder stays, and so does that folder.
    std::ofstream(other + "/share/applications/someone-else.desktop") << "[Desktop Entry]\n";
    // The list lies beside the prefix and not in it, so it does not show up among the files left
    // over.
    const std::string list = tmp / "manifest.txt";
    std::ofstream out(list);
    for (const std::string& f : manifest)
        out << f << "\n";
    out.close();

    const auto r = run(quote(std::string(TESSIK_SOURCE_DIR) + "/packaging/uninstall.sh") + " " + quote(list));
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& f : manifest)
        EXPECT_FALSE(fs::exists(f)) << f;
    // The manifest names files, not folders, so the project's own folders need a check of their
    // own: they must not stay behind empty.
    for (const char* folder : {"share/tessik", "share/doc/tessik"})
        EXPECT_FALSE(fs::exists(other + "/" + folder)) << folder;
    EXPECT_TRUE(fs::exists(other + "/share/applications/someone-else.desktop"));
    // Walks all that remains instead of going by the manifest, so a file that was installed but
    // not listed would show up too. The expected list is exactly the one foreign file.
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(other))
        if (e.is_regular_file())
            left.push_back(e.path().string());
    EXPECT_EQ(left, std::vector<std::string>{other + "/share/applications/someone-else.desktop"});

    EXPECT_NE(run(quote(std::string(TESSIK_SOURCE_DIR) + "/packaging/uninstall.sh") + " " + quote(tmp / "none")).status,
              0)
        << "without a manifest there is nothing to remove, and it says so";
}
