// The canvas's raster rules on a paint box of a screen with 2 (and 1.5) device pixels per logical
// pixel: logical coordinates, fills on whole device blocks, lines one device pixel wide, outlines
// on the outer device pixels, and device units for painters that place their own pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "core/screen/devicepixels.h"
#include "platform/qtinternal.h"
#include "platform/ui.h"
#include "screens.h"
#include "support/testsupport.h"

using namespace plat;

namespace {

class RatioCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.add<PaintBox>("box");
        form.show();
        testsupport::settle();
        box = static_cast<PaintBox*>(form.control("box"));
        Canvas& c = box->canvas();
        c.setBrushColour(clBlack);
        c.fillRect(0, 0, box->width(), box->height());
    }
    const QImage& image() { return paintBoxImage(*box); }
    // Device pixels of colour `col` in the rectangle of device pixels x0..x1-1, y0..y1-1.
    int count(Colour col, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += hidpi::at(image(), x, y) == col;
        return n;
    }

    Form form{"canvasform", "Canvas", 100, 100, 216, 138};  // a 200 x 100 client area
    PaintBox* box = nullptr;
};

}  // namespace

TEST_F(RatioCanvas, SizesAreLogicalAndTheImageHasTheDevicePixels)
{
    Canvas& c = box->canvas();
    ASSERT_EQ(c.ratio(), 2);
    EXPECT_EQ(box->width(), 200);
    EXPECT_EQ(box->height(), 100);
    EXPECT_EQ(c.width(), 200);
    EXPECT_EQ(image().size(), QSize(400, 200));
    EXPECT_EQ(image().devicePixelRatio(), 2);
    {
        DeviceUnits device(c);
        EXPECT_EQ(c.width(), 400);
        EXPECT_EQ(c.height(), 200);
    }
    EXPECT_EQ(c.units(), Units::Logical);  // back as it was
    EXPECT_EQ(c.width(), 200);
}

TEST_F(RatioCanvas, FillsCoverTheWholeDeviceBlocksOfTheirPixels)
{
    Canvas& c = box->canvas();
    c.setBrushColour(clWhite);
    c.fillRect(10, 20, 12, 18);  // columns 10..11, rows 19..20: device 20..23, 38..41
    EXPECT_EQ(count(clWhite, 0, 0, 400, 200), 16);
    EXPECT_EQ(count(clWhite, 20, 38, 24, 42), 16);
    // Neighbouring fills tile without gap or overlap, as at ratio 1.
    c.setBrushColour(clRed);
    c.fillRect(30, 30, 40, 35);
    c.setBrushColour(clSilver);
    c.fillRect(40, 30, 50, 35);
    EXPECT_EQ(count(clRed, 0, 0, 400, 200), 20 * 10);
    EXPECT_EQ(count(clSilver, 0, 0, 400, 200), 20 * 10);
    EXPECT_EQ(hidpi::at(image(), 79, 60), clRed);
    EXPECT_EQ(hidpi::at(image(), 80, 60), clSilver);
    // A pixel read logically is its first device pixel; one set logically is its whole block.
    c.setPixel(100, 50, clYellow);
    EXPECT_EQ(count(clYellow, 0, 0, 400, 200), 4);
    EXPECT_EQ(c.pixel(100, 50), clYellow);
    EXPECT_EQ(c.pixel(101, 50), clBlack);
}

TEST_F(RatioCanvas, LinesAreOneDevicePixelWideFromStartToEndExcluded)
{
    Canvas& c = box->canvas();
    c.setPenColour(clWhite);
    c.moveTo(10, 20);
    c.lineTo(20, 20);  // device row 40, columns 20..39
    EXPECT_EQ(count(clWhite, 0, 0, 400, 200), 20);
    EXPECT_EQ(count(clWhite, 20, 40, 40, 41), 20);
    c.moveTo(50, 10);
    c.lineTo(50, 5);  // upward: device column 100, rows 11..20
    EXPECT_EQ(count(clWhite, 100, 11, 101, 21), 10);
    EXPECT_EQ(count(clWhite, 0, 0, 400, 200), 30);
    // A dotted pen sets every other device pixel.
    c.setPenColour(clSilver);
    c.setPenStyle(PenStyle::Dot);
    c.moveTo(0, 60);
    c.lineTo(10, 60);
    for (int x = 0; x < 22; ++x)
        EXPECT_EQ(hidpi::at(image(), x, 120), x < 20 && x % 2 == 0 ? clSilver : clBlack) << x;
    c.setPenStyle(PenStyle::Solid);
    // In device units the same rules hold on device pixels.
    {
        DeviceUnits device(c);
        c.setPenColour(clRed);
        c.moveTo(301, 151);
        c.lineTo(305, 151);
    }
    EXPECT_EQ(count(clRed, 0, 0, 400, 200), 4);
    EXPECT_EQ(count(clRed, 301, 151, 305, 152), 4);
}

TEST_F(RatioCanvas, AnExclusiveOrOutlineRunsAlongTheOuterDevicePixelsAndTwiceRestores)
{
    Canvas& c = box->canvas();
    c.setBrushColour(clRed);
    c.fillRect(0, 0, 200, 100);
    const QImage before = image().copy();
    c.setPenMode(PenMode::Xor);
    c.setPenColour(clWhite);
    c.setBrushColour(clBlack);
    c.rectangle(10, 5, 20, 15);  // pixels 10..19, 5..14: device 20..39, 10..29
    const Colour inverted = clRed ^ 0xFFFFFF;
    int border = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool edge =
                ((x == 20 || x == 39) && y >= 10 && y <= 29) || ((y == 10 || y == 29) && x >= 20 && x <= 39);
            ASSERT_EQ(hidpi::at(image(), x, y), edge ? inverted : clRed) << x << "," << y;
            border += edge;
        }
    EXPECT_EQ(border, 2 * 20 + 2 * 18);
    c.rectangle(10, 5, 20, 15);
    EXPECT_TRUE(image() == before);
}

TEST_F(RatioCanvas, TextIsDrawnAtTheDeviceResolutionOnItsBox)
{
    Canvas& c = box->canvas();
    c.setBrushColour(clRed);
    c.setFontColour(clYellow);
    const int w = c.textWidth("H=123 V=-4567"), h = c.textHeight();
    c.textOut(5, 5, "H=123 V=-4567");
    // The box covers the device blocks of its logical pixels; the letters lie in it.
    EXPECT_EQ(hidpi::at(image(), 10, 10), clRed);
    EXPECT_EQ(hidpi::at(image(), 2 * (5 + w) - 1, 2 * (5 + h) - 1), clRed);
    EXPECT_EQ(hidpi::at(image(), 2 * (5 + w), 10), clBlack);
    const int letters = count(clYellow, 10, 10, 2 * (5 + w), 2 * (5 + h));
    EXPECT_GT(letters, 0);
    EXPECT_EQ(count(clYellow, 0, 0, 400, 200), letters);
    // Glyphs drawn for the device pixels have strokes one device pixel wide, which no picture
    // drawn at the logical size and doubled has.
    EXPECT_GT(hidpi::unevenblocks(image(), 10, 10, 2 * (5 + w), 2 * (5 + h)), 10);
}

TEST_F(RatioCanvas, AtAFractionalRatioFillsStillTileAndCoverTheWholeImage)
{
    hidpi::moveto(form, hidpi::halfscreen);
    Canvas& c = box->canvas();
    ASSERT_EQ(c.ratio(), 1.5);
    EXPECT_EQ(image().size(), QSize(300, 150));
    // Ten fills of alternating colour, one logical column each: every device column is one of them.
    for (int x = 0; x < 200; ++x) {
        c.setBrushColour(x % 2 ? clRed : clWhite);
        c.fillRect(x, 0, x + 1, 100);
    }
    EXPECT_EQ(count(clRed, 0, 0, 300, 150) + count(clWhite, 0, 0, 300, 150), 300 * 150);
    for (int x = 0; x < 200; ++x)
        for (int d = devicepixels::edge(x, 1.5); d < devicepixels::edge(x + 1, 1.5); ++d)
            ASSERT_EQ(hidpi::at(image(), d, 75), x % 2 ? clRed : clWhite) << x << " " << d;
}

// Text is smoothed at every ratio: a label's glyphs have edge pixels that hold part of the font's
// colour, as well as fully covered ones, while its box keeps the font's logical size.
TEST(SmoothText, GlyphsHaveEdgesOfPartialCoverageAtEveryRatio)
{
    for (double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        Picture picture(120, 40, ratio);
        Canvas& c = picture.canvas();
        c.setBrushColour(clBlack);
        c.fillRect(0, 0, 120, 40);
        c.setFontColour(clYellow);
        c.textOut(10, 10, "8000 B000");
        const QImage& image = pictureImage(picture);
        int full = 0, partial = 0, other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Colour p = Canvas::fromRaw(image.pixel(x, y));
                if (p == clBlack)
                    continue;
                if (testsupport::isink(p, clYellow, 0.99))
                    ++full;
                else if (testsupport::isink(p, clYellow))
                    ++partial;
                else
                    ++other;
            }
        EXPECT_GT(partial, 0);
        EXPECT_GT(full + partial, 20);
        EXPECT_EQ(other, 0);  // only the font's colour at some coverage
        // Sizes in logical pixels, whatever the ratio.
        Picture one(120, 40, 1);
        EXPECT_EQ(c.textWidth("8000 B000"), one.canvas().textWidth("8000 B000"));
        EXPECT_EQ(c.textHeight(), one.canvas().textHeight());
    }
}
