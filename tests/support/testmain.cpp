// Test entry point of each program-tier test executable: one application object for the whole
// executable, under Qt's offscreen platform, with the exception display replaced by a recorder so that
// tests can see what would have been shown.
//
// The executable sets up everything its tests need from the environment itself, so that it runs the
// same alone (./build/tests/shell_tests) as under ctest, which adds nothing:
//   - Qt's offscreen platform with this executable's screens (TESSIK_TEST_SCREENS), unless
//     QT_QPA_PLATFORM already names a platform with its options;
//   - SDL's disk driver for every sound, so that nothing reaches a sound card;
//   - the toolkit's accessibility, which the accessibility tests read;
//   - the working folder ctest gives it (TESSIK_TEST_FOLDER), where files of the defaults land;
//   - in a sanitizer build, LeakSanitizer's suppressions, for the executable and the programs it starts.
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/app.h"
#include "platform/sound.h"
#include "support/testsupport.h"

#ifdef TESSIK_LSAN_SUPPRESSIONS
// Read by LeakSanitizer when the executable starts, before main; LSAN_OPTIONS adds to it.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" TESSIK_LSAN_SUPPRESSIONS;
}
#endif

namespace {

// The offscreen platform cannot raise windows; its notice about that is noise in test output.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (msg.contains("does not support raise") || msg.contains("XDG_RUNTIME_DIR"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(msg));
    if (type == QtFatalMsg)
        std::abort();
}

// Every test ends with the sound output closed and the sound's settings in the environment as the
// executable began. SDL's disk driver opens its output file when a device opens; a device left open
// would go on writing into the file of the test that opened it (often in a folder already removed),
// and a later test, or the next pass of --gtest_repeat, would play into that instead of its own.
class SoundReset : public testing::EmptyTestEventListener {
public:
    SoundReset() : file_(read("SDL_DISKAUDIOFILE")), delay_(read("SDL_DISKAUDIODELAY")) { }
    void OnTestEnd(const testing::TestInfo&) override
    {
        plat::setsoundobserver({});
        plat::closesound();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        restore("SDL_DISKAUDIOFILE", file_);
        restore("SDL_DISKAUDIODELAY", delay_);
    }

private:
    static std::optional<std::string> read(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> file_, delay_;
};

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    // The offscreen platform's own screen is 800 x 600, where the windows would be moved and shrunk
    // to fit; the tests run on screens on which every window has its own place and size.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform).empty() || std::string(platform) == "offscreen")
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TESSIK_TEST_SCREENS, 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("QT_ACCESSIBILITY", "1", 1);
#ifdef TESSIK_LSAN_SUPPRESSIONS
    setenv("LSAN_OPTIONS", "suppressions=" TESSIK_LSAN_SUPPRESSIONS, 0);
#endif
    if (chdir(TESSIK_TEST_FOLDER) != 0) {
        std::perror(TESSIK_TEST_FOLDER);
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    plat::Application app(argc, argv);
    testsupport::installExceptionRecorder();
    testing::UnitTest::GetInstance()->listeners().Append(new SoundReset);
    return RUN_ALL_TESTS();
}
