#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "support/testsupport.h"

// A fresh state and a fresh set of the nine windows for each test.
struct ShellTest : ::testing::Test {
    void SetUp() override
    {
        state() = AnalysisState{};
        createwindows();
        testsupport::shownExceptions().clear();
    }
    void TearDown() override
    {
        destroywindows();
        plat::OpenDialog::setAnswer(nullptr);
    }
    static const std::vector<std::string>& log() { return fmessages->tty1->lines(); }
};
