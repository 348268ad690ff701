// The small windows of fields are tool windows of the main window (kept above it, no taskbar entry of
// their own), in the places and sizes they open with; the main window, Messages and the views are
// ordinary windows of their own, which the main window can be raised over.
#include <QIcon>
#include <QImage>
#include <QWidget>

#include "analyser/shell/windows.h"
#include "shellfixture.h"

using ToolWindowsTest = ShellTest;

TEST_F(ToolWindowsTest, HelperWindowsBelongToTheMainWindowInTheirOwnPlaces)
{
    const struct {
        plat::Form* form;
        int left, top;
    } tools[] = {
        {fpspectrum, 832, 455}, {fpwave, 174, 263}, {fpfft, 1321, 143}, {ffilter, 363, 294}, {fsound, 209, 589}};
    for (const auto& t : tools) {
        QWidget* w = t.form->widget();
        EXPECT_EQ(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool) << t.form->name();
        EXPECT_EQ(w->parentWidget(), fwave->widget()) << t.form->name();
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->pos(), QPoint(t.left, t.top)) << t.form->name();
    }
    EXPECT_EQ(fpwave->clientWidth(), 274 - 16);
    EXPECT_EQ(fpwave->clientHeight(), 217 - 38);
    const struct {
        plat::Form* form;
        int left, top;
    } ordinary[] = {{fwave, 156, 200}, {fmessages, 974, 380}, {fspectrum, 156, 576}, {ffft, 704, 415}};
    for (const auto& o : ordinary) {
        EXPECT_EQ(o.form->widget()->windowFlags() & Qt::WindowType_Mask, Qt::Window) << o.form->name();
        EXPECT_EQ(o.form->widget()->parentWidget(), nullptr) << o.form->name();
        EXPECT_EQ(o.form->widget()->pos(), QPoint(o.left, o.top)) << o.form->name();
    }
    // Shown, a tool window is a window of its own on the screen, with its caption.
    fpwave->show();
    EXPECT_TRUE(fpwave->visible());
    EXPECT_EQ(fpwave->caption(), "Waveform parameters");
    EXPECT_FALSE(fwave->visible());
}

// Every window carries the program's own icon, the picture installed with it.
TEST_F(ToolWindowsTest, EveryWindowCarriesTheProgramsIcon)
{
    // Compared premultiplied, as the toolkit keeps a picture with transparency.
    const QImage expected =
        QImage(TESSIK_SOURCE_DIR "/packaging/tessikw.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull());
    for (const WindowRow& row : windowrows()) {
        plat::Form* f = row.form();
        ASSERT_NE(f, nullptr) << row.name;
        const QIcon icon = f->widget()->windowIcon();
        ASSERT_FALSE(icon.isNull()) << f->name();
        EXPECT_EQ(icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected)
            << f->name();
    }
}
