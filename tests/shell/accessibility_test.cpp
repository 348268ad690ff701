// Names that a screen reader announces, read through Qt's accessibility interface.
#include <QAccessible>
#include <QTest>
#include <QWidget>

#include "shellfixture.h"

namespace {

std::string spokenName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).toStdString() : std::string("<none>");
}

}  // namespace

using AccessibilityTest = ShellTest;

TEST_F(AccessibilityTest, WindowsAreNamedByTheirCaptions)
{
    // The list's type is spelled out because the pointers are of different classes and a bare
    // braced list could not deduce one. Each window is compared with its own caption() and not
    // with a fixed text, so a reworded caption passes as long as the spoken name follows it.
    for (plat::Form* f : std::initializer_list<plat::Form*>{fwave, fmessages, fpspectrum, fpwave, fpfft, fspectrum,
                                                            ffilter, ffft, fsound})
        EXPECT_EQ(spokenName(f->widget()), f->caption());
}

TEST_F(AccessibilityTest, FieldsAreNamedByTheirLabels)
{
    // The comparison is exact, capitals and full stops included, so a label reworded in a window
    // has to be reworded here too.
    const std::pair<plat::Edit*, const char*> cases[] = {
        {fpspectrum->tfftsize, "FFT length"},
        {fpspectrum->tshift, "Shift step"},
        {fpspectrum->tfmin, "Minimum frequency"},
        {fpspectrum->tamax, "Maximum amplitude"},
        {fpwave->tymax, "Maximum signal"},
        {fpwave->tymin, "Miimum signal"},
        {fpwave->txdelta, "Segments"},
        {fpfft->tfftsmin, "First sample"},
        {ffilter->tfilter, "Filter mult. file"},
        {ffilter->toutfile, "Output wave file"},
        {fsound->tsound, "Sound file"},
    };
    for (auto [edit, name] : cases)
        EXPECT_EQ(spokenName(edit->widget()), name) << edit->name();
}

TEST_F(AccessibilityTest, ButtonsGroupsMemoAndViewsAreNamed)
{
    EXPECT_EQ(spokenName(fpspectrum->bapplyspectrum->widget()), "Apply");
    EXPECT_EQ(spokenName(fpwave->bcopywave->widget()), "Copy spectrogram limits");
    EXPECT_EQ(spokenName(fpfft->blistfft->widget()), "List");
    // A group and the choices in it are separate widgets with names of their own: widget() answers
    // for the group, itemWidget(2) for one choice. Index 2 is also the one the defaults test
    // expects to be selected.
    EXPECT_EQ(spokenName(fpspectrum->slog->widget()), "Amplitude scale");
    EXPECT_EQ(spokenName(fpspectrum->slog->itemWidget(2)), "Log");
    EXPECT_EQ(spokenName(fpwave->stime->widget()), "Time unit");
    EXPECT_EQ(spokenName(fpspectrum->RadioButton1->widget()), "Hertz");
    EXPECT_EQ(spokenName(fmessages->tty1->widget()), "Messages");
    EXPECT_EQ(spokenName(fwave->cwave->widget()), "Waveform");
    EXPECT_EQ(spokenName(fspectrum->cspectrum->widget()), "Spectrogram");
    EXPECT_EQ(spokenName(ffft->cfft->widget()), "Spectrum");
    EXPECT_EQ(spokenName(fsound->mediaplayer->buttonWidget(plat::MediaButton::Play)), "Play");
}

TEST_F(AccessibilityTest, DefaultsOfTheParameterWindows)
{
    // The texts are compared as strings, not as numbers, so .01 in place of 0.01 would fail. The
    // commands tests build on some of these values: txdelta must still be 1 after a cancelled
    // reading, and the play command must turn tsound from None into test.wav.
    const std::pair<plat::Edit*, const char*> cases[] = {
        {fpspectrum->tfftsize, "256"},
        {fpspectrum->tshift, "128"},
        {fpspectrum->tfmin, "0"},
        {fpspectrum->tfmax, "8000"},
        {fpspectrum->tsmin, "1"},
        {fpspectrum->tsdelta, "1"},
        {fpspectrum->tamin, "0.01"},
        {fpspectrum->tamax, "127"},
        {fpwave->tymax, "127"},
        {fpwave->tymin, "-128"},
        {fpwave->txmin, "1"},
        {fpwave->txdelta, "1"},
        {fpfft->tfftfmin, "0"},
        {fpfft->tfftfmax, "8000"},
        {fpfft->tfftsmin, "1"},
        {fpfft->tfftamin, "0.01"},
        {fpfft->tfftamax, "127"},
        {ffilter->tinfile, "test.wav"},
        {ffilter->tfilter, "filter1.mul"},
        {ffilter->toutfile, "filter1.wav"},
        {ffilter->tfxmin, "1"},
        {ffilter->tfxdelta, "1"},
        {fsound->tsound, "None"},
    };
    for (auto [edit, text] : cases)
        EXPECT_EQ(edit->text(), text) << edit->name();
    EXPECT_EQ(fpspectrum->slog->itemIndex(), 2);
    EXPECT_EQ(fpspectrum->swindow->itemIndex(), 3);
    EXPECT_EQ(fpspectrum->spalette->itemIndex(), 0);
    EXPECT_EQ(fpwave->stime->itemIndex(), 0);
    EXPECT_TRUE(fpspectrum->RadioButton1->checked());
    EXPECT_EQ(fsound->Label1->caption(), "Sound file");
}

// The lone "Hertz" radio button stays selected whatever activates it: a click, the space key, or the
// action a screen reader sends.
TEST_F(AccessibilityTest, TheLoneRadioButtonStaysSelected)
{
    // A hidden widget cannot take the keyboard focus, so the window is shown before the click and
    // the key.
    fpspectrum->show();
    QWidget* hertz = fpspectrum->RadioButton1->widget();
    ASSERT_TRUE(fpspectrum->RadioButton1->checked());
    QTest::mouseClick(hertz, Qt::LeftButton);
    EXPECT_TRUE(fpspectrum->RadioButton1->checked()) << "click";
    hertz->setFocus();
    QTest::keyClick(hertz, Qt::Key_Space);
    EXPECT_TRUE(fpspectrum->RadioButton1->checked()) << "space";
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(hertz);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    const QStringList actions = iface->actionInterface()->actionNames();
    // Without this check the loop below would also pass on an empty list, or on one that holds no
    // toggle, and prove nothing.
    ASSERT_TRUE(actions.contains(QAccessibleActionInterface::toggleAction())) << actions.join(",").toStdString();
    // The state is checked after each action and not once at the end, since two toggles in a row
    // could clear the button and set it again unnoticed.
    for (const QString& action : actions) {
        iface->actionInterface()->doAction(action);
        EXPECT_TRUE(fpspectrum->RadioButton1->checked()) << action.toStdString();
    }
}
