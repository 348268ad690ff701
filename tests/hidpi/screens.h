#pragma once
// The screens of this executable's offscreen platform (tests/support/hidpi.json), side by side: 2,
// 1 and 1.5 device pixels per logical pixel; and helpers to read a picture in device pixels.
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <string>

#include "platform/ui.h"
#include "support/testsupport.h"

namespace hidpi {

inline constexpr int doublescreen = 0;     // ratio 2, the primary screen, where windows open
inline constexpr int singlescreen = 1920;  // ratio 1
inline constexpr int halfscreen = 3840;    // ratio 1.5

// Moves the window onto the screen that starts at `left`, at the same place on it, and lets it paint.
inline void moveto(plat::Form& form, int left)
{
    QWidget* w = form.widget();
    w->move(left + w->x() % 1920, w->y());
    testsupport::settle();
}

// 2 x 2 blocks (from the top left) whose four pixels are not all the same: none in a picture drawn
// at half the resolution and shown pixel doubled.
inline int unevenblocks(const QImage& img, int left = 0, int top = 0, int right = -1, int bottom = -1)
{
    if (right < 0)
        right = img.width();
    if (bottom < 0)
        bottom = img.height();
    int n = 0;
    for (int y = top & ~1; y + 1 < bottom; y += 2)
        for (int x = left & ~1; x + 1 < right; x += 2) {
            const QRgb a = img.pixel(x, y);
            n += img.pixel(x + 1, y) != a || img.pixel(x, y + 1) != a || img.pixel(x + 1, y + 1) != a;
        }
    return n;
}

// The colour of device pixel (x, y), 0xBBGGRR.
inline plat::Colour at(const QImage& img, int x, int y)
{
    return plat::Canvas::fromRaw(img.pixel(x, y));
}

}  // namespace hidpi
