#include "support/testsupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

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

bool waitUntil(const std::function<bool()>& cond)
{
    bool expired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&expired] { expired = true; });
    guard.start(60000);
    while (!cond() && !expired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return cond();
}

}  // namespace testsupport
