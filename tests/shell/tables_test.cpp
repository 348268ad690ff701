// The one table of windows and the one of menu items against the program's nine windows and ten
// items: each row's name, caption and tool flag, and the windows and menu the rows make.
#include <string>
#include <vector>

#include <QWidget>

#include "analyser/shell/commands.h"
#include "analyser/shell/windows.h"
#include "shellfixture.h"

using TablesTest = ShellTest;

TEST_F(TablesTest, TheWindowTableHoldsTheNineWindowsAndMakesThem)
{
    const struct {
        Window id;
        const char* name;
        const char* caption;
        bool tool;
    } nine[] = {
        {Window::mainwindow, "fwave", "Tessik", false},
        {Window::messages, "fmessages", "Messages", false},
        {Window::spectrogramparameters, "fpspectrum", "Spectrogram parameters", true},
        {Window::waveformparameters, "fpwave", "Waveform parameters", true},
        {Window::spectrumparameters, "fpfft", "Spectrum parameters", true},
        {Window::spectrogram, "fspectrum", "Spectrogram", false},
        {Window::filter, "ffilter", "Filter", true},
        {Window::spectrum, "ffft", "Spectrum", false},
        {Window::sound, "fsound", "Sound", true},
    };
    const std::vector<WindowRow>& rows = windowrows();
    ASSERT_EQ(rows.size(), std::size(nine));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(nine[i].name);
        const WindowRow& row = rows[i];
        EXPECT_EQ(row.id, nine[i].id);
        EXPECT_EQ(std::string(row.name), nine[i].name);
        EXPECT_EQ(std::string(row.caption), nine[i].caption);
        EXPECT_EQ(row.tool, nine[i].tool);
        // The window the fixture made from the row is the one its pointer names, with its caption,
        // and a tool window of the main window exactly when the row says so.
        plat::Form* form = row.form();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->name(), nine[i].name);
        EXPECT_EQ(form->caption(), nine[i].caption);
        EXPECT_EQ(form->widget()->parentWidget() == fwave->widget(), nine[i].tool);
    }
    // Destroying ends every window and clears every pointer; creating one by its id makes it alone.
    destroywindows();
    for (const WindowRow& row : rows)
        EXPECT_EQ(row.form(), nullptr) << row.name;
    createwindows({Window::filter});
    for (const WindowRow& row : rows)
        EXPECT_EQ(row.form() != nullptr, row.id == Window::filter) << row.name;
    destroywindows();
    createwindows();
}

TEST_F(TablesTest, TheMenuTableHoldsTheTenItemsEachWithItsCommand)
{
    const struct {
        const char* name;
        const char* caption;
    } ten[] = {
        {"Readsignal1", "Read signal"},
        {"Plotwaveform1", "Plot waveform"},
        {"Plotspectrogram1", "Plot spectrogram"},
        {"Plotspectrum1", "Plot spectrum"},
        {"Filtersignal1", "Filter signal"},
        {"Playwavefile1", "Play wave file"},
        {"Recordwavefile1", "Record wave file"},
        {"Setmixer1", "Set mixer"},
        {"Messages1", "Messages"},
        {"Quit1", "Quit"},
    };
    const std::vector<MenuRow>& rows = menurows();
    ASSERT_EQ(rows.size(), std::size(ten));
    const auto& items = fwave->menuItems();
    ASSERT_EQ(items.size(), std::size(ten));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(ten[i].name);
        // The items are numbered 1 to 10 in their order, and the menu shows them so.
        EXPECT_EQ(static_cast<unsigned>(rows[i].command), i + 1);
        EXPECT_EQ(std::string(rows[i].name), ten[i].name);
        EXPECT_EQ(std::string(rows[i].caption), ten[i].caption);
        EXPECT_EQ(items[i].name, ten[i].name);
        EXPECT_EQ(items[i].caption, ten[i].caption);
    }
}
