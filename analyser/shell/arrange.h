#pragma once
// Where the windows go: a drawing just made stays in sight, and the layout key lays out every shown
// window on the screen.
namespace plat {
class Form;
}

// The window of a drawing just made comes to the front (with the keyboard when `keyboard` is set).
// Messages and the Spectrum window, where they cover it, move beside it where the screen has room for
// them at a useful size (clear of the other views first, else of the drawing alone), shrinking only
// as far as they must; where it has not, or where the user put them, they stay and the drawing is in
// front of them.
void bringupdrawing(plat::Form& drawing, bool keyboard);

// The layout key: every shown window laid out on the main window's screen without overlap, the views
// one above the other, Messages and the parameter windows in a column beside them; windows that
// become smaller than their fields scroll. Windows the user moved are laid out too.
void layoutwindows();

// The key that runs layoutwindows in every window.
inline constexpr const char* layoutkey = "F2";
