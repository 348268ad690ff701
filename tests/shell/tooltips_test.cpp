// What a pause of the pointer shows: over a view's paint box its read-out alone, and the list of its
// keys and mouse actions once the pointer has rested without moving; over a parameter field its unit
// and range.
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include "analyser/model/keyhelp.h"
#include "shellfixture.h"

namespace {

using TooltipsTest = ShellTest;

// A pause over the widget at (x, y), as the toolkit reports it; the text of the tip then shown.
std::string pause(QWidget* w, int x, int y)
{
    QHelpEvent e(QEvent::ToolTip, QPoint(x, y), w->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(w, &e);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

// Hides the tip at once (the toolkit hides a tip a moment after it is told to).
void hidetipnow()
{
    QToolTip::hideText();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->inherits("QTipLabel"))
            t->hide();
}

}  // namespace

TEST_F(TooltipsTest, APauseOverAViewListsItsKeysOnlyAfterARest)
{
    state().firstactivated = 1;
    const struct {
        plat::Form* form;
        plat::PaintBox* box;
        HelpView view;
    } views[] = {{fwave, fwave->cwave, HelpView::waveform},
                 {fspectrum, fspectrum->cspectrum, HelpView::spectrogram},
                 {ffft, ffft->cfft, HelpView::spectrum}};
    for (const auto& v : views) {
        v.form->show();
        QWidget* w = v.box->widget();
        // The toolkit's short pause over a view without a drawing: no read-out, and no keys yet.
        EXPECT_EQ(pause(w, 200, 100), "") << v.box->name();
        // A move starts the rest; when it has lasted (the box's timer runs out), the keys are shown.
        QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), w->mapToGlobal(QPointF(200, 100)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        auto* rest = w->findChild<QTimer*>("keytip");
        ASSERT_NE(rest, nullptr);
        EXPECT_TRUE(rest->isActive());
        QMetaObject::invokeMethod(rest, "timeout");
        const std::string tip = QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
        // The list is the key help's, its long lines wrapped to the screen (a wrapped part starts a line
        // of its own, indented by four blanks).
        std::string unwrapped = tip;
        for (std::size_t at; (at = unwrapped.find("\n    ")) != std::string::npos;)
            unwrapped.replace(at, 5, " ");
        EXPECT_EQ(unwrapped, v.box->toolTip()) << v.box->name();  // no drawing: the keys alone
        EXPECT_EQ(unwrapped, keytip(v.view)) << v.box->name();
        for (const char* part : {"left drag, right and down: zoom", "space: ", "g: grid on or off"})
            EXPECT_NE(tip.find(part), std::string::npos) << v.box->name() << ": " << part;
        EXPECT_EQ(tip.find('`'), std::string::npos) << v.box->name();  // plain text
        hidetipnow();
        v.form->hide();
    }
}

TEST_F(TooltipsTest, EveryParameterFieldNamesItsUnitAndRange)
{
    for (plat::Form* form :
         {static_cast<plat::Form*>(fpwave), static_cast<plat::Form*>(fpspectrum), static_cast<plat::Form*>(fpfft)}) {
        form->show();
        for (QLineEdit* e : form->widget()->findChildren<QLineEdit*>()) {
            const std::string tip = e->toolTip().toStdString();
            const std::string name = e->objectName().toStdString();
            EXPECT_TRUE(tip.find("hertz") != std::string::npos || tip.find("sample") != std::string::npos)
                << name << ": " << tip;
            EXPECT_NE(tip.find(':'), std::string::npos) << name << ": " << tip;  // then the range
            EXPECT_EQ(pause(e, 5, 5), tip) << name;
            QToolTip::hideText();
        }
        form->hide();
    }
}
