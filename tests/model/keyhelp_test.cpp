// The keys of the views are written once: the README's tables and the Help window are made from the
// same rows as the paint boxes' tips.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "analyser/model/keyhelp.h"
#include "support/testsupport.h"

namespace {

// The table after the line "**<caption>**:" in the README (the caption's first word in bold).
std::string readmetable(const std::string& readme, HelpView view)
{
    std::string caption = helpcaption(view);
    const auto space = caption.find(' ');
    const std::string head = space == std::string::npos
        ? "**" + caption + "**:\n"
        : "**" + caption.substr(0, space) + "**" + caption.substr(space) + ":\n";
    const auto at = readme.find(head);
    if (at == std::string::npos)
        return "(no heading " + head + ")";
    std::istringstream in(readme.substr(at + head.size()));
    std::string table, line;
    std::getline(in, line);  // the blank line before the table
    while (std::getline(in, line) && line.rfind("|", 0) == 0)
        table += line + "\n";
    return table;
}

}  // namespace

TEST(KeyHelp, TheReadmesTablesAreTheRowsTheHelpAndTipsShow)
{
    const std::string readme = testsupport::readText(TESSIK_SOURCE_DIR "/README.md");
    for (HelpView v : {HelpView::waveform, HelpView::spectrogram, HelpView::spectrum}) {
        SCOPED_TRACE(helpcaption(v));
        EXPECT_EQ(readmetable(readme, v), keytable(v));
        // The Help window and the tips are plain text: the README's backquotes are left out.
        const std::string help = analyserhelp(), tip = keytip(v);
        EXPECT_EQ(help.find('`'), std::string::npos);
        EXPECT_EQ(tip.find('`'), std::string::npos);
        for (const KeyHelp& k : keyhelp(v)) {
            std::string action = k.action;
            std::erase(action, '`');
            EXPECT_NE(help.find(action), std::string::npos) << k.keys;
            EXPECT_NE(tip.find(action), std::string::npos) << k.keys;
            if (*k.codes) {
                EXPECT_NE(help.find(std::string("[code ") + k.codes + "]"), std::string::npos) << k.keys;
            }
        }
    }
}
