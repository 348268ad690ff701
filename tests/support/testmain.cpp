// Test entry point: one application object for the whole executable, under Qt's offscreen platform,
// with the exception display replaced by a recorder so that tests can see what would have been shown.
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "platform/app.h"
#include "support/testsupport.h"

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

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    // The offscreen platform's own screen is 800 x 600, where the windows would be moved and shrunk
    // to fit; the tests run on a screen on which every window has its own place and size.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform) == "offscreen")
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TESSIK_SOURCE_DIR "/tests/support/offscreen.json", 1);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    testing::InitGoogleTest(&argc, argv);
    plat::Application app(argc, argv);
    testsupport::installExceptionRecorder();
    return RUN_ALL_TESTS();
}
