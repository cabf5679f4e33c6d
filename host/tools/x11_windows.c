/* Test tool: counts or politely closes the top-level windows of a given title on the X
 * display (shown windows only), the way a window manager's close button does (WM_DELETE_WINDOW).
 *
 *   x11_windows count TITLE
 *   x11_windows close TITLE
 *   x11_windows popups          shown pop-up windows (menus, whose windows the window manager
 *                               never sees) larger than a pixel
 *   x11_windows click X Y BUTTON
 *                               a real click of the pointer's BUTTON (1 to 3) at X, Y of the screen
 *   x11_windows picture WIDTH HEIGHT
 *                               what the screen shows from its top left corner, as a binary PPM
 *                               on standard output (as the X server has it, whatever draws it)
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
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

static int count_popups(Display* display)
{
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    int found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable && attributes.override_redirect
            && attributes.width > 1 && attributes.height > 1)
            ++found;
    }
    if (children)
        XFree(children);
    return found;
}

/* Windows come and go while the tree is walked; a vanished one is simply skipped. */
static int ignore_errors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

static int write_picture(Display* display, unsigned int width, unsigned int height)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return 1;
    printf("P6\n%u %u\n255\n", width, height);
    for (unsigned int y = 0; y < height; y++)
        for (unsigned int x = 0; x < width; x++) {
            unsigned long pixel = XGetPixel(image, (int)x, (int)y);
            unsigned char rgb[3] = { (unsigned char)((pixel & image->red_mask) >> 16), (unsigned char)((pixel & image->green_mask) >> 8),
                (unsigned char)(pixel & image->blue_mask) };
            fwrite(rgb, 1, 3, stdout);
        }
    XDestroyImage(image);
    return 0;
}

int main(int argc, char** argv)
{
    int popups = argc == 2 && strcmp(argv[1], "popups") == 0;
    int click = argc == 5 && strcmp(argv[1], "click") == 0;
    int picture = argc == 4 && strcmp(argv[1], "picture") == 0;
    if (!popups && !click && !picture && (argc != 3 || (strcmp(argv[1], "count") != 0 && strcmp(argv[1], "close") != 0))) {
        fprintf(stderr,
            "usage: x11_windows count|close TITLE, x11_windows popups, x11_windows click X Y BUTTON, or x11_windows picture WIDTH "
            "HEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x11_windows: no display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    if (picture) {
        int failed = write_picture(display, (unsigned int)atoi(argv[2]), (unsigned int)atoi(argv[3]));
        XCloseDisplay(display);
        return failed;
    }
    if (click) {
        unsigned int button = (unsigned int)atoi(argv[4]);
        XTestFakeMotionEvent(display, -1, atoi(argv[2]), atoi(argv[3]), CurrentTime);
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    int found = popups ? count_popups(display) : visit(display, DefaultRootWindow(display), argv[2], strcmp(argv[1], "close") == 0);
    XFlush(display);
    XCloseDisplay(display);
    printf("%d\n", found);
    return 0;
}
