#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "analyser/model/palette.h"
#include "shell/shellfixture.h"

namespace {

// Runs the palette loader with the working directory set to a folder of the test's own.
struct PaletteTest : ShellTest {
    testsupport::TempDir dir;
    std::filesystem::path cwd = std::filesystem::current_path();
    void SetUp() override
    {
        ShellTest::SetUp();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(cwd);
        ShellTest::TearDown();
    }
    void choose(int item)
    {
        fpspectrum->spalette->setItemIndex(item);
        fpspectrum->spalette->fireExit();
    }
};

}  // namespace

TEST_F(PaletteTest, BlackAndWhiteIsTheGreyRampAndLogsNothing)
{
    choose(1);
    EXPECT_EQ(palettecolour(0), 0x000000u);
    EXPECT_EQ(palettecolour(128), 0x808080u);
    EXPECT_EQ(palettecolour(255), 0xFFFFFFu);
    EXPECT_TRUE(log().empty());
}

TEST_F(PaletteTest, ColourFileGivesThreePlanes)
{
    std::vector<std::uint8_t> bytes(768, 0);
    std::fill(bytes.begin(), bytes.begin() + 256, 255);  // red plane full, others empty
    testsupport::writeFile("tessik.xpl", bytes);
    choose(0);
    for (int c : {0, 100, 255})
        EXPECT_EQ(palettecolour(c), 0x0000FFu) << c;  // pure red, 0xBBGGRR
    EXPECT_EQ(log(), std::vector<std::string>{"Color palette read from file tessik.xpl"});
}

TEST_F(PaletteTest, LongerFileUsesItsFirst768BytesShorterKeepsTheRest)
{
    std::vector<std::uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    testsupport::writeFile("tessik.xpl", bytes);
    choose(0);
    EXPECT_EQ(std::vector<std::uint8_t>(state().palette, state().palette + 768),
              std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 768));

    testsupport::writeFile("tessik.xpl", std::vector<std::uint8_t>(10, 1));
    choose(0);
    EXPECT_EQ(state().palette[9], 1);
    EXPECT_EQ(state().palette[10], bytes[10]);  // not reached by the short file
    EXPECT_EQ(log().back(), "Color palette read from file tessik.xpl");
}

TEST_F(PaletteTest, MissingFileAfterBlackAndWhiteKeepsTheRamp)
{
    choose(1);
    choose(0);
    EXPECT_EQ(log(),
              (std::vector<std::string>{"Palette file tessik.xpl not found", "tessik.xpl: No such file or directory",
                                        palettehint}));
    EXPECT_EQ(palettecolour(200), 0xC8C8C8u);
}

TEST_F(PaletteTest, ShippedPaletteRunsFromBlackToBright)
{
    std::filesystem::copy_file(std::string(TESSIK_SOURCE_DIR) + "/data/tessik.xpl", "tessik.xpl");
    choose(0);
    const auto lum = [](unsigned c) { return 0.2126 * (c & 0xFF) + 0.7152 * ((c >> 8) & 0xFF) + 0.0722 * (c >> 16); };
    EXPECT_EQ(palettecolour(0), 0u);
    EXPECT_GT(lum(palettecolour(255)), 200);
    for (int i = 8; i < 256; i += 8)
        EXPECT_GT(lum(palettecolour(i)), lum(palettecolour(i - 8))) << i;  // brighter as the level rises
}

// A pipe, a folder or a kernel file (a link to /proc/kmsg would wait for the kernel to log something)
// named like the palette file is not read, and not waited on; the reason follows the line.
TEST_F(PaletteTest, PipeFolderOrKernelFileOfThatNameIsNotFound)
{
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"pipe", [] { ASSERT_EQ(mkfifo("tessik.xpl", 0600), 0); }, "not a regular file"},
        {"folder", [] { std::filesystem::create_directory("tessik.xpl"); }, "Is a directory"},
        {"kernel file", [] { std::filesystem::create_symlink("/proc/self/status", "tessik.xpl"); },
         "a file of a kernel pseudo-filesystem (such as /proc or /sys)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        choose(1);
        EXPECT_FALSE(testsupport::waitsOnFifo("tessik.xpl", [&] { choose(0); }));
        EXPECT_EQ(log().end()[-3], "Palette file tessik.xpl not found");
        EXPECT_EQ(log().end()[-2], std::string("tessik.xpl: ") + c.why);
        EXPECT_EQ(log().back(), palettehint);
        EXPECT_EQ(palettecolour(200), 0xC8C8C8u);  // the grey ramp stays
        std::filesystem::remove("tessik.xpl");
    }
}
