// Raster rules of the canvas, checked pixel by pixel on a paint box's image.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/testsupport.h"

using namespace plat;

namespace {

struct CanvasTest : ::testing::Test {
    Form form{"f", "Canvas", 0, 0, 16 + 40, 38 + 30};
    PaintBox* box = form.add<PaintBox>("box");
    Canvas& c = box->canvas();

    void SetUp() override
    {
        ASSERT_EQ(box->width(), 40);
        ASSERT_EQ(box->height(), 30);
        c.setBrushColour(clBlack);
        c.fillRect(0, 0, 40, 30);
    }
    // The set of pixels of colour `col` as "x,y" strings in row order.
    std::vector<std::pair<int, int>> pixelsOf(Colour col)
    {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < box->height(); ++y)
            for (int x = 0; x < box->width(); ++x)
                if (c.pixel(x, y) == col)
                    out.push_back({x, y});
        return out;
    }
};

}  // namespace

TEST_F(CanvasTest, FillCoversHalfOpenSpanFromFirstCornerTowardSecond)
{
    struct Case {
        int x1, y1, x2, y2;
        int left, right, top, bottom;  // inclusive cover, or right < left for nothing
    } cases[] = {
        {2, 3, 5, 6, 2, 4, 3, 5},          // ordinary corners
        {10, 20, 12, 18, 10, 11, 19, 20},  // rows counted downward from the first corner
        {5, 5, 2, 2, 3, 5, 3, 5},          // both axes reversed
        {4, 4, 4, 9, 0, -1, 0, -1},        // zero width: nothing
        {4, 7, 9, 7, 0, -1, 0, -1},        // zero height: nothing
    };
    for (const Case& k : cases) {
        SetUp();
        c.setBrushColour(clWhite);
        c.fillRect(k.x1, k.y1, k.x2, k.y2);
        std::vector<std::pair<int, int>> expected;
        for (int y = k.top; y <= k.bottom && k.right >= k.left; ++y)
            for (int x = k.left; x <= k.right; ++x)
                expected.push_back({x, y});
        EXPECT_EQ(pixelsOf(clWhite), expected) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
    }
}

TEST_F(CanvasTest, LineExcludesItsEndPointAndChainsFromIt)
{
    c.setPenColour(clWhite);
    c.moveTo(1, 1);
    c.lineTo(5, 1);
    EXPECT_EQ(pixelsOf(clWhite), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    c.lineTo(5, 4);  // continues from the excluded end point, which it now draws
    EXPECT_EQ(c.pixel(5, 1), clWhite);
    EXPECT_EQ(c.pixel(5, 3), clWhite);
    EXPECT_EQ(c.pixel(5, 4), clBlack);
    c.lineTo(5, 4);  // a line of no length draws nothing
    EXPECT_EQ(c.pixel(5, 4), clBlack);
    // Upward vertical and diagonal lines exclude their ends too.
    c.moveTo(20, 20);
    c.lineTo(20, 10);
    EXPECT_EQ(c.pixel(20, 20), clWhite);
    EXPECT_EQ(c.pixel(20, 11), clWhite);
    EXPECT_EQ(c.pixel(20, 10), clBlack);
    c.moveTo(30, 0);
    c.lineTo(33, 3);
    EXPECT_EQ(c.pixel(32, 2), clWhite);
    EXPECT_EQ(c.pixel(33, 3), clBlack);
}

TEST_F(CanvasTest, DottedPenSetsEveryOtherPixelAndLeavesTheRest)
{
    c.setBrushColour(clRed);
    c.fillRect(0, 0, 40, 30);
    c.setPenStyle(PenStyle::Dot);
    c.setPenColour(clSilver);
    c.moveTo(0, 5);
    c.lineTo(10, 5);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(c.pixel(x, 5), x % 2 == 0 ? clSilver : clRed) << x;
}

TEST_F(CanvasTest, RectangleOutlinesWithoutRightAndBottomAndFillsInside)
{
    c.setPenColour(clWhite);
    c.setBrushColour(clRed);
    c.rectangle(8, 20, 4, 10);  // corners in any order
    for (int x = 4; x <= 7; ++x) {
        EXPECT_EQ(c.pixel(x, 10), clWhite);
        EXPECT_EQ(c.pixel(x, 19), clWhite);
    }
    for (int y = 10; y <= 19; ++y) {
        EXPECT_EQ(c.pixel(4, y), clWhite);
        EXPECT_EQ(c.pixel(7, y), clWhite);
    }
    EXPECT_EQ(c.pixel(5, 15), clRed);
    EXPECT_EQ(c.pixel(8, 15), clBlack);
    EXPECT_EQ(c.pixel(5, 20), clBlack);
}

TEST_F(CanvasTest, ExclusiveOrRectangleTwiceRestoresThePicture)
{
    // A picture with some structure under the band.
    c.setPenColour(0x123456);
    for (int y = 0; y < 30; y += 3) {
        c.moveTo(0, y);
        c.lineTo(40, y);
    }
    std::vector<Colour> before;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            before.push_back(c.pixel(x, y));
    c.setPenMode(PenMode::Xor);
    c.setPenColour(clWhite);
    c.setBrushColour(clBlack);
    c.rectangle(5, 5, 30, 25);
    EXPECT_EQ(c.pixel(5, 7), clWhite);  // black under the outline inverted to white
    EXPECT_EQ(c.pixel(5, 6) ^ 0xFFFFFF, before[6 * 40 + 5]);
    EXPECT_EQ(c.pixel(10, 12), before[12 * 40 + 10]);  // the inside is left as it was
    c.rectangle(5, 5, 30, 25);
    std::vector<Colour> after;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            after.push_back(c.pixel(x, y));
    EXPECT_EQ(after, before);
}

TEST_F(CanvasTest, TextIsDrawnInFontColourOnTheBrushBox)
{
    c.setBrushColour(clRed);
    c.setFontColour(clYellow);
    const std::string text = "  127";
    const int w = c.textWidth(text);
    EXPECT_GT(w, c.textWidth("127"));  // leading blanks take room
    c.textOut(2, 2, text);
    EXPECT_EQ(c.pixel(2, 2), clRed);  // the box behind the text
    EXPECT_EQ(c.pixel(2 + w - 1, 2 + c.textHeight() - 1), clRed);
    EXPECT_EQ(c.pixel(2 + w + 1, 2), clBlack);
    EXPECT_FALSE(pixelsOf(clYellow).empty());
}

TEST_F(CanvasTest, EverythingIsClippedToTheImage)
{
    c.setPenColour(clWhite);
    c.moveTo(-100, -50);
    c.lineTo(100, 80);
    c.setBrushColour(clWhite);
    c.fillRect(-10, -10, 3, 3);
    c.rectangle(-5, -5, 100, 100);
    EXPECT_EQ(c.pixel(0, 0), clWhite);
    EXPECT_EQ(c.pixel(-1, 0), clBlack);  // outside reads as black
}
