#include "platform/app.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>

#include "core/text/convert.h"
#include "platform/qtinternal.h"
#include "platform/ui.h"

namespace plat {

namespace {

std::function<void(const std::string&)>& exceptionDisplay()
{
    static std::function<void(const std::string&)> display;
    return display;
}

QString& appTitle()
{
    static QString title;
    return title;
}

// The standard display: a message box that does not block, so a handler that fails again at every
// repaint does not stack up dialogs; the same message is not shown twice at once.
void standardDisplay(const std::string& message)
{
    static QPointer<QMessageBox> box;
    const QString text = qs(message);
    if (box && box->isVisible() && box->text() == text)
        return;
    auto* b = new QMessageBox(QMessageBox::Critical, appTitle(), text, QMessageBox::Ok);
    b->setAttribute(Qt::WA_DeleteOnClose);
    b->setModal(false);
    b->show();
    box = b;
}

// Every event goes through notify: an exception that escapes a handler ends there and is shown.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Application::showException(e.what());
        } catch (...) {
            Application::showException("");
        }
        return false;
    }

protected:
    bool event(QEvent* event) override { return runposted(event) || QApplication::event(event); }
};

}  // namespace

struct Application::Impl {
    // The toolkit sees the program's name alone: the programs take no command-line arguments, and
    // the toolkit's own options (-platform, -reverse, …) must not change them either.
    std::string name;
    std::string platformoption = "-platform", offscreen = "offscreen";
    char* argv[4] = {nullptr, nullptr, nullptr, nullptr};
    int argc = 1;
    std::unique_ptr<GuardedApplication> app;
};

namespace {
Form* mainform = nullptr;  // closing it ends the message loop
}

bool Application::isMainForm(const Form* form)
{
    return form != nullptr && form == mainform;
}

bool Application::displayNamed(std::string& why)
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

Application::Application(int argc, char** argv, Display display) : impl_(std::make_unique<Impl>())
{
    impl_->name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    impl_->argv[0] = impl_->name.data();
    if (display == Display::none) {
        // Without a window nobody reads the toolkit's notices (no runtime folder, say); its errors
        // still reach standard error.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        });
        impl_->argv[1] = impl_->platformoption.data();
        impl_->argv[2] = impl_->offscreen.data();
        impl_->argc = 3;
    }
    impl_->app = std::make_unique<GuardedApplication>(impl_->argc, impl_->argv);
    // Small sans-serif face of the classic dialogs.
    QFont f("DejaVu Sans Condensed");
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    QApplication::setFont(f);
    QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() = default;

bool Application::exists()
{
    return QCoreApplication::instance() != nullptr;
}

bool Application::setIcon(const unsigned char* png, std::size_t size)
{
    QPixmap image;
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        !image.loadFromData(png, static_cast<uint>(size), "PNG"))
        return false;
    QApplication::setWindowIcon(QIcon(image));
    return true;
}

void Application::setTitle(const std::string& title)
{
    appTitle() = qs(title);
    QApplication::setApplicationName(appTitle());
    QApplication::setApplicationDisplayName(QString());
}

void Application::setMainForm(Form* form)
{
    mainform = form;
}

int Application::run()
{
    if (mainform) {
        mainform->show();
        mainform->activate();
    }
    QApplication::exec();
    return 0;
}

void Application::terminate()
{
    QCoreApplication::quit();
}

void Application::processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::showException(const std::string& message)
{
    if (exceptionDisplay())
        exceptionDisplay()(message);
    else
        standardDisplay(message);
}

void Application::setExceptionDisplay(std::function<void(const std::string&)> display)
{
    exceptionDisplay() = std::move(display);
}

void Application::guard(const std::function<void()>& fn)
{
    if (!fn)
        return;
    try {
        fn();
    } catch (const std::exception& e) {
        showException(e.what());
    } catch (...) {
        showException("");
    }
}

}  // namespace plat
