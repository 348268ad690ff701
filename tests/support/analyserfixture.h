#pragma once
// For the analyser's tests: a fresh analyser for each test, with the shared state at its start-up
// values and the windows created (hidden), destroyed again afterwards: all nine, or those a fixture
// names in windows().
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/shell/windows.h"
#include "platform/ui.h"
#include "support/testsupport.h"

class AnalyserTest : public ::testing::Test {
protected:
    // The windows the test needs; none named means all nine.
    virtual std::vector<Window> windows() const { return {}; }

    void SetUp() override
    {
        state() = AnalysisState{};
        if (windows().empty())
            createwindows();
        else
            createwindows(windows());
        testsupport::shownExceptions().clear();
    }
    void TearDown() override
    {
        destroywindows();
        plat::OpenDialog::setAnswer(nullptr);
    }
    static const std::vector<std::string>& log() { return fmessages->tty1->lines(); }
};
