/* Benchmark tool: reports each change of the X screen's content as the server makes it, so that
 * a benchmark can time an input to the frame that shows it on screen, after the engine's
 * compositing and the window's drawing, from outside the program.
 *
 *   screen_changes
 *
 * Prints "ready" once it listens, then one line per changed rectangle of the root window (with
 * every window on it): the wall-clock time in milliseconds (CLOCK_REALTIME, as a page's
 * performance.timeOrigin + performance.now()), then X Y WIDTH HEIGHT. Runs until it is ended.
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <time.h>

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "screen_changes: no X display\n");
        return 1;
    }
    int event_base = 0;
    int error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        fprintf(stderr, "screen_changes: the X server has no DAMAGE extension\n");
        return 1;
    }
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    setvbuf(stdout, NULL, _IOLBF, 0);
    printf("ready\n");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != event_base + XDamageNotify)
            continue;
        XDamageNotifyEvent const* change = (XDamageNotifyEvent const*)&event;
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        printf("%.3f %d %d %d %d\n", (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6, change->area.x, change->area.y,
            change->area.width, change->area.height);
    }
}
