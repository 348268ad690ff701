// `make screenshots`: the script, run headless on a virtual display, writes every picture that the
// README shows, each a real picture of the size of the committed one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "installed.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using installed::quote;

// Width and height from a PNG file's header, or 0 x 0 when it is not a PNG file.
std::pair<std::uint32_t, std::uint32_t> pngsize(const std::string& bytes)
{
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        std::uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// The pictures the README shows: every "docs/NAME.png" it names.
std::set<std::string> readmepictures()
{
    const std::string readme = testsupport::readText(fs::path(TESSIK_SOURCE_DIR) / "README.md");
    std::set<std::string> out;
    const std::regex picture(R"(docs/([A-Za-z0-9_-]+\.png))");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), picture); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

}  // namespace

TEST(Screenshots, TheScriptWritesEveryPictureTheReadmeShows)
{
    const auto wanted = readmepictures();
    ASSERT_GE(wanted.size(), 3u);
    installed::Folder out;
    const std::string script = std::string(TESSIK_SOURCE_DIR) + "/scripts/screenshots.sh";
    const auto r = installed::run("xvfb-run -a -s '-screen 0 1700x1100x24' " + quote(script) + " " + quote(out.path()) +
                                  " " + quote(std::string(TESSIK_BINARY_DIR) + "/run"));
    ASSERT_EQ(r.status, 0) << r.err;

    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(out.path()))
        written.insert(e.path().filename().string());
    EXPECT_EQ(written, wanted) << "the script writes exactly the pictures the README shows";
    for (const std::string& name : wanted) {
        SCOPED_TRACE(name);
        const auto made = pngsize(testsupport::readText(out / name));
        EXPECT_GT(made.first, 300u);
        EXPECT_GT(made.second, 300u);
        EXPECT_EQ(made, pngsize(testsupport::readText(fs::path(TESSIK_SOURCE_DIR) / "docs" / name)))
            << "as the committed picture";
        // A picture of a window, not an empty screen: many colours (the spectrogram alone has
        // hundreds; the generator's window has the shades of its controls and text).
        const auto colours = installed::run("identify -format %k " + quote(out / name));
        ASSERT_EQ(colours.status, 0) << colours.err;
        EXPECT_GT(std::stoi(colours.out), 16) << colours.out;
    }
}
