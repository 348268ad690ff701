/*
 * Keeps exception messages in one process-wide list and runs Qt's event loop from inside the
 * calling test, so queued work proceeds while the test waits.
 */
#include "support/testsupport.h"

#include <cmath>
#include <cstdlib>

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
    // Handling an event may post another, so several passes let short chains finish.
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
    // The guard's timeout also wakes the loop, which could otherwise block here with no event
    // coming.
    while (!cond() && !expired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return cond();
}

bool isink(std::uint32_t pixel, std::uint32_t font, double least)
{
    if (pixel == 0)
        return false;
    const auto channel = [](std::uint32_t c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); };
    int strongest = 0;
    for (int i = 0; i < 3; ++i)
        if (channel(font, i) > channel(font, strongest))
            strongest = i;
    // The strongest channel loses least to rounding; `font` needs a nonzero one. Font 0xFF8000
    // with pixel 0x804000 gives 128/255, about 0.502, predicting green 64.25 against 64.
    const double coverage = static_cast<double>(channel(pixel, strongest)) / channel(font, strongest);
    for (int i = 0; i < 3; ++i)
        if (std::abs(channel(pixel, i) - coverage * channel(font, i)) > 1.0)
            return false;
    return coverage > least;
}

}  // namespace testsupport
