#include "platform/canvas.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "core/screen/devicepixels.h"
#include "platform/qtinternal.h"

namespace plat {

namespace {

// The views' font: the windows' own, its glyphs smoothed at every device pixel ratio (hard-edged
// glyphs of a small size read badly: "8000" like "B000"). Metrics, and so every label's place and
// box, are the font's either way.
QFont canvasFont()
{
    QFont f = QWidget().font();
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

}  // namespace

double Canvas::ratio() const
{
    return surface_->ratio;
}

int Canvas::width() const
{
    return units_ == Units::Device ? surface_->image.width() : surface_->width;
}

int Canvas::height() const
{
    return units_ == Units::Device ? surface_->image.height() : surface_->height;
}

std::uint32_t* Canvas::scanLine(int y)
{
    return reinterpret_cast<std::uint32_t*>(surface_->image.scanLine(y));
}

Colour Canvas::pixel(int x, int y) const
{
    const QImage& img = surface_->image;
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return clBlack;
    x = dev(x);
    y = dev(y);
    if (x >= img.width() || y >= img.height())
        return clBlack;
    return fromRaw(reinterpret_cast<const std::uint32_t*>(img.constScanLine(y))[x]);
}

void Canvas::setPixel(int x, int y, Colour c)
{
    fillspans(dev(x), dev(x + 1) - 1, dev(y), dev(y + 1) - 1, c, false);
    changed();
}

void Canvas::changed()
{
    auto& impl = *surface_;
    if (!impl.inPaint && impl.widget)
        impl.widget->update();
}

void Canvas::plot(int x, int y, std::uint32_t raw, bool xorMode)
{
    QImage& img = surface_->image;
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return;
    auto* p = reinterpret_cast<std::uint32_t*>(img.scanLine(y)) + x;
    *p = xorMode ? (*p ^ (raw & 0x00FFFFFF)) : raw;
}

void Canvas::hspan(int x1, int x2, int y, Colour c, bool xorMode)
{
    QImage& img = surface_->image;
    if (y < 0 || y >= img.height())
        return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, img.width() - 1);
    if (x1 > x2)
        return;
    auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
    const std::uint32_t raw = toRaw(c);
    if (xorMode) {
        for (int x = x1; x <= x2; ++x)
            row[x] ^= raw & 0x00FFFFFF;
    } else {
        std::fill(row + x1, row + x2 + 1, raw);
    }
}

void Canvas::fillspans(int xa, int xb, int ya, int yb, Colour c, bool xorMode)
{
    const int height = surface_->image.height();
    for (int y = std::max(ya, 0); y <= std::min(yb, height - 1); ++y)
        hspan(xa, xb, y, c, xorMode);
}

void Canvas::fillRect(int x1, int y1, int x2, int y2)
{
    // Half-open on each axis: from the first corner toward the second, the second excluded.
    if (x1 == x2 || y1 == y2)
        return;
    const int xa = x1 < x2 ? x1 : x2 + 1;
    const int xb = x1 < x2 ? x2 - 1 : x1;
    const int ya = y1 < y2 ? y1 : y2 + 1;
    const int yb = y1 < y2 ? y2 - 1 : y1;
    // The device pixels of the pixels xa..xb, ya..yb.
    fillspans(dev(xa), dev(xb + 1) - 1, dev(ya), dev(yb + 1) - 1, brushColour_, false);
    changed();
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    const int lo = std::min(x1, x2), hi = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (hi - 1 < lo || bottom - 1 < top)
        return;
    // The outer device pixels of the pixels lo..hi-1, top..bottom-1.
    const int l = dev(lo), r = dev(hi) - 1;
    const int t = dev(top), b = dev(bottom) - 1;
    const bool x = penMode_ == PenMode::Xor;
    // The inside first, then the outline, each pixel touched once.
    fillspans(l + 1, r - 1, t + 1, b - 1, brushColour_, x);
    hspan(l, r, t, penColour_, x);
    if (b != t)
        hspan(l, r, b, penColour_, x);
    for (int y = t + 1; y < b; ++y) {
        plot(l, y, toRaw(penColour_), x);
        if (r != l)
            plot(r, y, toRaw(penColour_), x);
    }
    changed();
}

void Canvas::moveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void Canvas::lineTo(int x, int y)
{
    // Bresenham from the current position; the end point itself is not drawn.
    const bool xorMode = penMode_ == PenMode::Xor;
    const bool dotted = penStyle_ == PenStyle::Dot;
    const std::uint32_t raw = toRaw(penColour_);
    // In device pixels, from the start's first device pixel to the end's.
    const int xe = dev(x), ye = dev(y);
    int x0 = dev(penX_), y0 = dev(penY_);
    const int dx = std::abs(xe - x0), dy = -std::abs(ye - y0);
    const int sx = x0 < xe ? 1 : -1, sy = y0 < ye ? 1 : -1;
    int err = dx + dy;
    QImage& img = surface_->image;
    if (dx == 0 && !dotted && !xorMode && x0 >= 0 && x0 < img.width()) {
        // Fast path for the vertical runs of long waveforms: rows y0 .. ye - sy.
        const int ya = std::max(sy > 0 ? y0 : ye + 1, 0);
        const int yb = std::min(sy > 0 ? ye - 1 : y0, img.height() - 1);
        for (int yy = ya; yy <= yb; ++yy)
            reinterpret_cast<std::uint32_t*>(img.scanLine(yy))[x0] = raw;
    } else {
        int n = 0;
        while (x0 != xe || y0 != ye) {
            if (!dotted || (n & 1) == 0)
                plot(x0, y0, raw, xorMode);
            ++n;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    penX_ = x;
    penY_ = y;
    changed();
}

void Canvas::textOut(int x, int y, const std::string& text)
{
    QImage& img = surface_->image;
    static const QFont font = canvasFont();
    QFontMetrics fm(font);
    const QString s = QString::fromStdString(text);
    const int w = fm.horizontalAdvance(s);
    // The box covers the logical pixels x .. x + w - 1, y .. y + height - 1 (in device units, as
    // many device pixels from the corner); the painter places the text in logical coordinates of
    // the image, whose device pixel ratio is the canvas's.
    const double r = ratio();
    int left = x, top = y;
    if (units_ == Units::Device) {
        fillspans(x, x + devicepixels::edge(w, r) - 1, y, y + devicepixels::edge(fm.height(), r) - 1, brushColour_,
                  false);
    } else {
        fillspans(dev(x), dev(x + w) - 1, dev(y), dev(y + fm.height()) - 1, brushColour_, false);
        left = dev(x);
        top = dev(y);
    }
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(QColor(fontColour_ & 0xFF, (fontColour_ >> 8) & 0xFF, fontColour_ >> 16));
        if (r == 1.0)
            p.drawText(x, y + fm.ascent(), s);
        else
            p.drawText(QPointF(left / r, top / r + fm.ascent()), s);
    }
    changed();
}

int Canvas::textWidth(const std::string& text) const
{
    static const QFont font = canvasFont();
    return QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
}

int Canvas::textHeight() const
{
    static const QFont font = canvasFont();
    return QFontMetrics(font).height();
}

Picture::Picture(int width, int height, double ratio) : impl_(std::make_unique<Impl>()), canvas_(impl_.get())
{
    Impl& p = *impl_;
    p.width = std::max(width, 1);
    p.height = std::max(height, 1);
    p.ratio = ratio > 0 ? ratio : 1;
    p.image = QImage(devicepixels::edge(p.width, p.ratio), devicepixels::edge(p.height, p.ratio), QImage::Format_RGB32);
    p.image.setDevicePixelRatio(p.ratio);
    p.image.fill(QColor(0xF0, 0xF0, 0xF0));
}

Picture::~Picture() = default;

int Picture::width() const
{
    return impl_->width;
}

int Picture::height() const
{
    return impl_->height;
}

std::vector<std::uint8_t> Picture::png() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    impl_->image.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

const QImage& pictureImage(const Picture& picture)
{
    return picture.impl().image;
}

}  // namespace plat
