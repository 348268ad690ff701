// Test entry point: one application object for the whole executable, under Qt's offscreen platform,
// with the exception display replaced by a recorder so that tests can see what would have been shown.
#include <gtest/gtest.h>
#include <cstdlib>

#include "platform/app.h"
#include "support/testsupport.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    testing::InitGoogleTest(&argc, argv);
    plat::Application app(argc, argv);
    testsupport::installExceptionRecorder();
    return RUN_ALL_TESTS();
}
