/* Test tool: counts or politely closes the top-level windows of a given title on the X
 * display (shown windows only), the way a window manager's close button does (WM_DELETE_WINDOW).
 *
 *   x11_windows count TITLE
 *   x11_windows close TITLE
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

static int visit(Display* display, Window window, char const* title, int close_it)
{
    int found = 0;
    char* name = NULL;
    XWindowAttributes attributes;
    int viewable = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    if (viewable && XFetchName(display, window, &name) && name) {
        if (strcmp(name, title) == 0) {
            found = 1;
            if (close_it) {
                XEvent event;
                memset(&event, 0, sizeof(event));
                event.xclient.type = ClientMessage;
                event.xclient.window = window;
                event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
                event.xclient.format = 32;
                event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent(display, window, False, NoEventMask, &event);
            }
        }
        XFree(name);
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            found += visit(display, children[i], title, close_it);
        if (children)
            XFree(children);
    }
    return found;
}

/* Windows come and go while the tree is walked; a vanished one is simply skipped. */
static int ignore_errors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[1], "count") != 0 && strcmp(argv[1], "close") != 0)) {
        fprintf(stderr, "usage: x11_windows count|close TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x11_windows: no display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    int found = visit(display, DefaultRootWindow(display), argv[2], strcmp(argv[1], "close") == 0);
    XFlush(display);
    XCloseDisplay(display);
    printf("%d\n", found);
    return 0;
}
