// What a pause of the pointer shows: over a view's paint box the list of its keys and mouse actions,
// over a parameter field its unit and range.
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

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

}  // namespace

TEST_F(TooltipsTest, APauseOverAViewListsItsKeys)
{
    state().firstactivated = 1;
    for (auto [form, box] : {std::pair<plat::Form*, plat::PaintBox*>{fwave, fwave->cwave},
                             {fspectrum, fspectrum->cspectrum},
                             {ffft, ffft->cfft}}) {
        form->show();
        const std::string tip = pause(box->widget(), 200, 100);
        EXPECT_EQ(tip, box->toolTip()) << box->name();  // no drawing: the keys alone
        for (const char* part : {"Left drag", "Space", "G: grid"})
            EXPECT_NE(tip.find(part), std::string::npos) << box->name() << ": " << part;
        QToolTip::hideText();
        form->hide();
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
