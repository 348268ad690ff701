/* Finds or closes a top-level window of the X display by its title, the way a window manager would:
 *   xwin find TITLE    exit status 0 when a mapped window with that title exists
 *   xwin close TITLE   asks every such window to close (WM_DELETE_WINDOW); 0 when one was asked */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>

static int visit(Display* d, Window w, const char* title, int close, int depth)
{
    int found = 0;
    char* name = NULL;
    XWindowAttributes attr;
    if (XFetchName(d, w, &name) && name) {
        if (strcmp(name, title) == 0 && XGetWindowAttributes(d, w, &attr) && attr.map_state == IsViewable) {
            found = 1;
            if (close) {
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
        XFree(name);
    }
    if (depth < 2) {
        Window root, parent, *children = NULL;
        unsigned n = 0;
        if (XQueryTree(d, w, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n; ++i)
                found |= visit(d, children[i], title, close, depth + 1);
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

int main(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[1], "find") != 0 && strcmp(argv[1], "close") != 0)) {
        fprintf(stderr, "usage: xwin find|close TITLE\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 3;
    XSetErrorHandler(ignore);
    int found = visit(d, DefaultRootWindow(d), argv[2], strcmp(argv[1], "close") == 0, 0);
    XSync(d, False);
    XCloseDisplay(d);
    return found ? 0 : 1;
}
