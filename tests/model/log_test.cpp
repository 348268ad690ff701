// The log's sink: the shell sends the lines to the memo of "Messages" when it builds the windows, a
// test or another caller may send them elsewhere, and without a sink they go to standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/model/log.h"
#include "analyser/model/windows.h"
#include "analyser/shell/windows.h"

namespace {

TEST(LogSink, EveryLineGoesToTheSinkSetLastWhole)
{
    std::vector<std::string> first, second;
    setlogsink([&](const std::string& l) { first.push_back(l); });
    logprintf("Not implemented");
    logprintf("%s", "");
    setlogsink([&](const std::string& l) { second.push_back(l); });
    logprintf("File %s not found", "a\nb.wav");
    setlogsink(nullptr);
    EXPECT_EQ(first, (std::vector<std::string>{"Not implemented", ""}));
    EXPECT_EQ(second, (std::vector<std::string>{"File a?b.wav not found"}));
}

TEST(LogSink, WithoutASinkLinesGoToStandardError)
{
    setlogsink(nullptr);
    testing::internal::CaptureStderr();
    logprintf("Spectrum of samples %d - %d", 1, 256);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Spectrum of samples 1 - 256\n");
}

TEST(LogSink, TheWindowsTakeTheLogWhileTheyExist)
{
    createwindows({Window::messages});
    logprintf("one");
    ASSERT_NE(fmessages, nullptr);
    EXPECT_EQ(fmessages->tty1->lines(), (std::vector<std::string>{"one"}));
    destroywindows();
    EXPECT_EQ(fmessages, nullptr);
    testing::internal::CaptureStderr();
    logprintf("two");  // the memo is gone: nothing may reach it
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "two\n");
}

}  // namespace
