// The built programs themselves, started on a virtual X display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "support/testsupport.h"

namespace {

// Starts `program` in the run folder under Xvfb, waits for its main window titled `title`, closes
// that window as a window manager would, and returns the program's exit status (or a code of the
// script: 10 when the window never appeared, 12 when the program went on after its window closed).
int runAndClose(const std::string& program, const std::string& title)
{
    testsupport::TempDir dir;
    const std::string xwin = XWIN_PATH;
    const std::string script = dir.file("run.sh");
    // The programs run on the virtual display, not on the tests' offscreen platform.
    std::ofstream(script) << "unset QT_QPA_PLATFORM\n"
                          << "cd '" TESSIK_RUN_DIR "' || exit 11\n"
                          << "./" << program << " & pid=$!\n"
                          << "i=0\n"
                          << "while [ $i -lt 600 ]; do '" << xwin << "' find '" << title << "' && break; sleep 0.1; i=$((i+1)); done\n"
                          << "'" << xwin << "' find '" << title << "' || { kill $pid; exit 10; }\n"
                          << "'" << xwin << "' close '" << title << "'\n"
                          << "i=0\n"
                          << "while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
                          << "kill -0 $pid 2>/dev/null && { kill -9 $pid; exit 12; }\n"
                          << "wait $pid\n";
    const std::string command = "xvfb-run -a -s '-screen 0 1700x1100x24' sh '" + script + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Programs, AnalyserShowsItsMainWindowAndEndsWithStatusZeroWhenItIsClosed)
{
    EXPECT_EQ(runAndClose("tessikw", "Tessik"), 0);
}

TEST(Programs, GeneratorShowsItsWindowAndEndsWithStatusZeroWhenItIsClosed)
{
    EXPECT_EQ(runAndClose("vobrin", "Vobrin"), 0);
}
