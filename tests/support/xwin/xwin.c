/* Finds, closes, measures and drives top-level windows of the X display by their titles, the way a
 * window manager and a user would:
 *   xwin find TITLE          exit status 0 when a mapped window with that title exists
 *   xwin wait TITLE...       waits until a mapped window of each title exists
 *   xwin close TITLE         asks every such window to close (WM_DELETE_WINDOW); 0 when one was asked
 *   xwin list                prints "x y width height title" of every mapped window that has a title
 *   xwin click TITLE X Y     clicks the left button at (X, Y) inside the window (XTest: real input)
 *   xwin key KEYSYM...       presses and releases each key (Down, Return, Tab, ...) where the focus is
 * The input goes to the server in order and the server hands it to the program in that order, so
 * nothing waits between a move, a press and a key. A wait ends on the server's events, never after a
 * time; it has a guard of a minute against a fault (exit status 4), so that a test fails instead of
 * hanging. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

enum action { FIND, CLOSE, LIST, CLICK };

static int clickx, clicky;

static void act(Display* d, Window w, const char* name, enum action what)
{
    Window child;
    int x = 0, y = 0;
    XWindowAttributes attr;
    XGetWindowAttributes(d, w, &attr);
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    if (what == LIST) {
        printf("%d %d %d %d %s\n", x, y, attr.width, attr.height, name);
    } else if (what == CLICK) {
        XTestFakeMotionEvent(d, -1, x + clickx, y + clicky, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    } else if (what == CLOSE) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
    }
}

static int visit(Display* d, Window w, const char* title, enum action what, int depth)
{
    int found = 0;
    char* name = NULL;
    XWindowAttributes attr;
    if (XFetchName(d, w, &name) && name) {
        if ((what == LIST ? name[0] != '\0' : strcmp(name, title) == 0) && XGetWindowAttributes(d, w, &attr) &&
            attr.map_state == IsViewable) {
            found = 1;
            act(d, w, name, what);
        }
        XFree(name);
    }
    if (depth < 2) {
        Window root, parent, *children = NULL;
        unsigned n = 0;
        if (XQueryTree(d, w, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n; ++i)
                found |= visit(d, children[i], title, what, depth + 1);
            if (children)
                XFree(children);
        }
    }
    return found;
}

/* A window that goes away while it is being looked at is not an error here. */
static int ignore(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

/* Presses and releases the key of each named keysym, in order. */
static int keys(Display* d, int n, char** names)
{
    for (int i = 0; i < n; ++i) {
        const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(names[i]));
        if (code == 0)
            return 2;
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
    }
    XSync(d, False);
    return 0;
}

/* Waits until a mapped window of each title exists: 0, or 4 when a minute passed first. Every window
 * the root holds is watched for its title and its mapping, and the root for new windows; the titles
 * are looked for again after each such event. */
static int waitfor(Display* d, int n, char** titles)
{
    const Window root = DefaultRootWindow(d);
    const time_t deadline = time(NULL) + 60;
    XSelectInput(d, root, SubstructureNotifyMask);
    for (;;) {
        Window rootreturn, parent, *children = NULL;
        unsigned count = 0;
        if (XQueryTree(d, root, &rootreturn, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i)
                XSelectInput(d, children[i], PropertyChangeMask | StructureNotifyMask | SubstructureNotifyMask);
            if (children)
                XFree(children);
        }
        int all = 1;
        for (int i = 0; i < n && all; ++i)
            all = visit(d, root, titles[i], FIND, 0);
        if (all)
            return 0;
        XSync(d, False);
        while (!XPending(d)) {
            const time_t now = time(NULL);
            if (now >= deadline)
                return 4;
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(d), &fds);
            struct timeval guard = {deadline - now, 0};
            select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &guard);
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
}

int main(int argc, char** argv)
{
    const char* command = argc > 1 ? argv[1] : "";
    enum action what;
    if (strcmp(command, "find") == 0 && argc == 3)
        what = FIND;
    else if (strcmp(command, "close") == 0 && argc == 3)
        what = CLOSE;
    else if (strcmp(command, "list") == 0 && argc == 2)
        what = LIST;
    else if (strcmp(command, "click") == 0 && argc == 5)
        what = CLICK;
    else if ((strcmp(command, "key") == 0 || strcmp(command, "wait") == 0) && argc >= 3)
        what = FIND;
    else {
        fprintf(stderr, "usage: xwin find|close TITLE | wait TITLE... | list | click TITLE X Y | key KEYSYM...\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 3;
    XSetErrorHandler(ignore);
    int status;
    if (strcmp(command, "key") == 0) {
        status = keys(d, argc - 2, argv + 2);
    } else if (strcmp(command, "wait") == 0) {
        status = waitfor(d, argc - 2, argv + 2);
    } else {
        if (what == CLICK) {
            clickx = atoi(argv[3]);
            clicky = atoi(argv[4]);
        }
        status = visit(d, DefaultRootWindow(d), what == LIST ? "" : argv[2], what, 0) ? 0 : 1;
    }
    XSync(d, False);
    XCloseDisplay(d);
    return status;
}
