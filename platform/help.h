#pragma once
// The program's Help window: F1 in any of its windows shows it, with a text the program gives; and
// the other keys that work alike in every window.
#include <functional>
#include <string>

namespace plat {

// From now on F1 in any window of the program shows a window titled `title` holding text() (read-only,
// selectable, in a fixed-width face); Escape closes it. The window is made at the first F1.
void setHelp(const std::string& title, std::function<std::string()> text);

// Shows the Help window as F1 does; nothing without setHelp.
void showHelp();

// From now on `keys` ("F2") in any window of the program runs fn, before the window sees the key.
void addProgramKey(const std::string& keys, std::function<void()> fn);

}  // namespace plat
