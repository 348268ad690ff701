#pragma once
// A polyline drawn with as few canvas calls as possible and the same pixels as one moveTo and a
// lineTo per point. At large FFT lengths many bins fall into one pixel column; their vertical steps
// are merged into at most three vertical lines per column.
namespace plat {
class Canvas;
}

class ColumnLine {
public:
    explicit ColumnLine(plat::Canvas& c) : c_(c) { }
    // The next point: the first one is moved to, each later one joined to the one before.
    void add(int x, int y);
    // Draws what is still pending; the line then ends at the last point (which, as with lineTo, is
    // drawn only when an earlier step already covered it).
    void finish();

private:
    void flush(bool last);
    plat::Canvas& c_;
    bool started_ = false;
    int col_ = 0;               // the column of the pending run; the pen stands at (col_, first_)
    int first_ = 0, last_ = 0;  // first and last point of the run
    bool moved_ = false;        // the run holds a point that differs from the last one
    int lo_ = 0, hi_ = 0;       // smallest and largest row before the trailing points equal to the last
};
