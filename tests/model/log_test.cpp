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

TEST(LogSink, ABlockOfLinesArrivesWholeWhenItEnds)
{
    // The lines of a block reach the block sink at its end, in order, after the lines before it;
    // a block inside it joins the outer one; without a block sink they go line by line.
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> blocks;
    setlogsink([&](const std::string& l) { lines.push_back(l); });
    setlogblocksink([&](std::vector<std::string>&& b) { blocks.push_back(std::move(b)); });
    logprintf("before");
    {
        LogBlock block;
        logprintf("f[%d]=%d", 0, 7);
        {
            LogBlock inner;
            logprintf("inner");
        }
        logprintf("F[0]: %g", 2.5);
        EXPECT_TRUE(blocks.empty());
    }
    logprintf("after");
    EXPECT_EQ(lines, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(blocks, (std::vector<std::vector<std::string>>{{"f[0]=7", "inner", "F[0]: 2.5"}}));
    setlogblocksink(nullptr);
    {
        LogBlock block;
        logprintf("one");
        logprintf("two");
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"before", "after", "one", "two"}));
    setlogsink(nullptr);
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
