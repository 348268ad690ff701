#pragma once
// The application object: the one toolkit instance of a program, its message loop, and the
// standard exception display that every event handler's escaping exception goes to.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class Form;

class Application {
public:
    // False, with the reason, when no display is named for the toolkit to open (no DISPLAY, no
    // WAYLAND_DISPLAY and no platform chosen through QT_QPA_PLATFORM): creating the application
    // would then abort the program.
    static bool displayNamed(std::string& why);

    // Whether the program's application object exists (a test's, say).
    static bool exists();

    // Creates the toolkit's application. Exactly one may exist at a time. Only the program's name
    // (argv[0]) is passed on; every other argument is ignored. A windowless application (a program
    // that only draws pictures, tessik) runs on the toolkit's offscreen platform, whatever display
    // the environment names or lacks; its pictures and fonts are those of the windows.
    enum class Display { screen, none };
    Application(int argc, char** argv, Display display = Display::screen);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void setTitle(const std::string& title);

    // The main form: closing it ends the message loop. run() shows it and asks for its activation.
    void setMainForm(Form* form);
    static bool isMainForm(const Form* form);

    // Runs the message loop until terminate() or the main form closes; returns the exit status (0).
    int run();

    // Gives every window of the program the icon held in `png` (the bytes of a PNG file). Bytes that
    // are no image leave the icon as it was and return false.
    static bool setIcon(const unsigned char* png, std::size_t size);

    // Asks the message loop to end once the current event has been handled.
    static void terminate();

    // Handles every pending event once (tests and long loops).
    static void processEvents();

    // Shows an error message the way an exception escaping a handler is shown. The program goes on.
    static void showException(const std::string& message);

    // Replaces the display used by showException (tests install a recorder). An empty function
    // restores the standard message box.
    static void setExceptionDisplay(std::function<void(const std::string&)> display);

    // Runs fn; an exception escaping it is shown by the exception display instead of propagating.
    static void guard(const std::function<void()>& fn);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
