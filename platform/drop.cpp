// Files dropped onto a form: one filter on the application sees every drag over any widget of a
// form, so a drop lands on the form as a whole (an edit field under the pointer does not take the
// file's name as text). Only drops that carry at least one local file are taken; anything else goes
// on as if no form wanted it.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "platform/app.h"
#include "platform/qtinternal.h"

namespace plat {

namespace {

std::vector<std::string> localfiles(const QMimeData* mime)
{
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.push_back(ss(url.toLocalFile()));
    return files;
}

// The form whose window holds the widget, when it takes dropped files.
Form* droptarget(QObject* receiver)
{
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w)
        return nullptr;
    auto* fw = qobject_cast<FormWidget*>(w->window());
    return fw && fw->form->onDropFiles ? fw->form : nullptr;
}

class DropFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        seeposted();  // the event may be a call another thread posted
        const auto type = e->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        Form* form = droptarget(receiver);
        if (!form)
            return false;
        auto* drop = static_cast<QDropEvent*>(e);  // QDragEnterEvent and QDragMoveEvent derive from it
        const std::vector<std::string> files = localfiles(drop->mimeData());
        if (files.empty())
            return false;
        drop->acceptProposedAction();
        if (type == QEvent::Drop)
            Application::guard([&] { form->onDropFiles(files); });
        return true;
    }
};

}  // namespace

void installDropFilter()
{
    static QPointer<DropFilter> filter;
    if (filter || !qApp)
        return;
    filter = new DropFilter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace plat
