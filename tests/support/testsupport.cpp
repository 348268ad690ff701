#include "support/testsupport.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/app.h"

namespace testsupport {

std::vector<std::string>& shownExceptions()
{
    static std::vector<std::string> messages;
    return messages;
}

void installExceptionRecorder()
{
    plat::Application::setExceptionDisplay([](const std::string& m) { shownExceptions().push_back(m); });
}

void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace testsupport
