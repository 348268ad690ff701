#pragma once
// The drawing surface of a paint box: a pixel image with a pen, a brush and a font colour.
//
// Raster rules (the ones the views' geometry relies on):
//  - lineTo draws from the current position up to, but excluding, the end point, which becomes
//    the current position;
//  - fillRect covers, on each axis, the half-open span from its first corner toward its second:
//    fillRect(10, 20, 12, 18) covers columns 10..11 and rows 19..20; equal coordinates cover nothing;
//  - rectangle normalises its corners and outlines columns left..right-1, rows top..bottom-1 with the
//    pen, filling the inside with the brush; in exclusive-or mode both use exclusive-or, so drawing the
//    same rectangle twice restores the picture (a black brush leaves the inside unchanged);
//  - exclusive-or mode combines the pen (or brush) colour with each pixel bit by bit;
//  - a dotted pen sets every other pixel of a line, starting with the first, and leaves the rest.
// Everything is clipped to the image.
//
// Resolution. The image has the device pixels of the screen the box is on: `ratio()` device pixels
// per logical pixel (1, 1.25, 1.5, 2, ...). Coordinates are logical pixels, the views' geometry,
// unless device units are set (DeviceUnits below). Logical pixel p covers the device pixels
// devicepixels::edge(p) .. edge(p + 1) - 1 (core/screen/devicepixels.h), and in logical units:
//  - fills cover the device pixels of the logical pixels the rules above name, so that fills tile
//    as they do at ratio 1;
//  - lines are one device pixel wide, from the first device pixel of their start to that of their
//    end (excluded); a dotted pen sets every other device pixel;
//  - a rectangle's outline runs along the outer device pixels of the logical pixels it covers;
//  - text is drawn by the font at the device resolution.
// Drawing in device units follows the rules above with device pixels for pixels. At ratio 1 the two
// units are the same and every picture is what the rules give. The pen's position is a number in
// the units of the moveTo or lineTo that set it: move it again after a change of units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/screen/devicepixels.h"

namespace plat {

// Colours are 0xBBGGRR: red in the low byte, blue in the high byte.
using Colour = std::uint32_t;
inline constexpr Colour clBlack = 0x000000;
inline constexpr Colour clWhite = 0xFFFFFF;
inline constexpr Colour clSilver = 0xC0C0C0;
inline constexpr Colour clYellow = 0x00FFFF;
inline constexpr Colour clRed = 0x0000FF;
// Face colour of windows, shown by a paint box that has not been drawn on.
inline constexpr Colour clBtnFace = 0xF0F0F0;

constexpr Colour rgb(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

enum class PenStyle { Solid, Dot };
enum class PenMode { Copy, Xor };
enum class Units { Logical, Device };

class PaintBox;
class Picture;
struct Surface;

class Canvas {
public:
    void setPenColour(Colour c) { penColour_ = c; }
    Colour penColour() const { return penColour_; }
    void setPenStyle(PenStyle s) { penStyle_ = s; }
    PenStyle penStyle() const { return penStyle_; }
    void setPenMode(PenMode m) { penMode_ = m; }
    PenMode penMode() const { return penMode_; }
    void setBrushColour(Colour c) { brushColour_ = c; }
    Colour brushColour() const { return brushColour_; }
    void setFontColour(Colour c) { fontColour_ = c; }
    Colour fontColour() const { return fontColour_; }

    void fillRect(int x1, int y1, int x2, int y2);
    void rectangle(int x1, int y1, int x2, int y2);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    int penX() const { return penX_; }
    int penY() const { return penY_; }

    // Text in the font colour on a box of the brush colour, top-left corner at (x, y). Its width
    // and height are in logical pixels whatever the units (the font is that of the logical size).
    void textOut(int x, int y, const std::string& text);
    int textWidth(const std::string& text) const;
    int textHeight() const;

    // Device pixels per logical pixel, above 0 (1 on a screen without scaling).
    double ratio() const;
    // The units of every coordinate and size the canvas takes or gives (logical at first).
    void setUnits(Units u) { units_ = u; }
    Units units() const { return units_; }

    int width() const;  // in the current units
    int height() const;
    Colour pixel(int x, int y) const;       // clBlack outside the image; logical: its first device pixel
    void setPixel(int x, int y, Colour c);  // copy mode, clipped; logical: all of its device pixels

    // Direct access for painters that fill many cells: device row y of the image as 0xAARRGGBB
    // words, as long as the image is wide in device pixels.
    std::uint32_t* scanLine(int y);
    static std::uint32_t toRaw(Colour c)
    {
        return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    static Colour fromRaw(std::uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }

    // Shows what was drawn outside the paint handler (called by the drawing operations themselves).
    void changed();

private:
    friend class PaintBox;
    friend class Picture;
    explicit Canvas(Surface* surface) : surface_(surface) { }
    // In device pixels of the image:
    void plot(int x, int y, std::uint32_t raw, bool xorMode);
    void hspan(int x1, int x2, int y, Colour c, bool xorMode);               // inclusive, clipped
    void fillspans(int xa, int xb, int ya, int yb, Colour c, bool xorMode);  // inclusive, clipped
    // The first device pixel of coordinate p in the current units.
    int dev(int p) const { return units_ == Units::Device ? p : devicepixels::edge(p, ratio()); }

    Surface* surface_;
    Units units_ = Units::Logical;
    Colour penColour_ = clBlack;
    PenStyle penStyle_ = PenStyle::Solid;
    PenMode penMode_ = PenMode::Copy;
    Colour brushColour_ = clWhite;
    Colour fontColour_ = clBlack;
    int penX_ = 0, penY_ = 0;
};

// Device units for as long as it lives, then the units that were set before.
class DeviceUnits {
public:
    explicit DeviceUnits(Canvas& c) : c_(c), was_(c.units()) { c.setUnits(Units::Device); }
    ~DeviceUnits() { c_.setUnits(was_); }
    DeviceUnits(const DeviceUnits&) = delete;
    DeviceUnits& operator=(const DeviceUnits&) = delete;

private:
    Canvas& c_;
    Units was_;
};

// A picture drawn without a window: an image of a logical size and a device pixel ratio, with the
// canvas of a paint box of that size on a screen of that ratio. The views draw onto it as onto their
// boxes, pixel for pixel.
class Picture {
public:
    // width x height logical pixels (at least 1 each), `ratio` device pixels per logical pixel (above
    // 0); the image starts in the face colour of windows, as a box not yet drawn on.
    Picture(int width, int height, double ratio = 1);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    Canvas& canvas() { return canvas_; }
    int width() const;  // logical
    int height() const;
    // The picture as the bytes of a PNG file, at its device resolution.
    std::vector<std::uint8_t> png() const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    Canvas canvas_;
};

}  // namespace plat
