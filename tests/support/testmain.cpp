// Test entry point: one application object for the whole executable, under Qt's offscreen platform,
// with the exception display replaced by a recorder so that tests can see what would have been shown.
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    testing::InitGoogleTest(&argc, argv);
    plat::Application app(argc, argv);
    testsupport::installExceptionRecorder();
    return RUN_ALL_TESTS();
}
