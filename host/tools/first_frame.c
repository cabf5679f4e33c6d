/* Benchmark tool: starts a program and measures the time from its start to the first painted
 * frame of its window that already shows what the window settles on (the start view), from
 * outside the program, the same way for any program.
 *
 *   first_frame [--first-paint] TIMEOUT_MS PROGRAM [ARGUMENT...]
 *
 * It finds the program's window by its _NET_WM_PID, samples the window's content as a grid of
 * average colours as fast as it can (start a browser without its toolbar), and
 * stops once the content, no longer one flat colour, has not changed for STABLE_MS. The answer is the time of the earliest
 * sample from which on every sample matches the settled one; it is printed in milliseconds
 * and the program is then ended. Exit status 1 when no window settled in time.
 *
 * With --first-paint it prints the time of the first painted frame instead: the earliest sample
 * that is no longer one flat colour (a page paints nothing before its first view), such as a
 * home view whose pictures are still to come.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { COLUMNS = 64, ROWS = 40, CELLS = COLUMNS * ROWS * 3, MAX_SAMPLES = 20000, STABLE_MS = 1500, TOLERANCE = 6 };

typedef struct {
    double ms;
    unsigned char cells[CELLS];
} Sample;

static Sample samples[MAX_SAMPLES];

static double now_ms(void)
{
    struct timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * 1000.0 + time.tv_nsec / 1e6;
}

static int ignore_errors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

static long window_pid(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    Atom property = XInternAtom(display, "_NET_WM_PID", False);
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success && data) {
        if (count == 1 && format == 32)
            pid = (long)*(unsigned long*)data;
        XFree(data);
    }
    return pid;
}

/* The largest viewable window of the process. */
static Window find_window(Display* display, Window window, long pid, int* best_area)
{
    Window found = 0;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable && window_pid(display, window) == pid) {
        int area = attributes.width * attributes.height;
        if (area > *best_area) {
            *best_area = area;
            found = window;
        }
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            Window inner = find_window(display, children[i], pid, best_area);
            if (inner)
                found = inner;
        }
        if (children)
            XFree(children);
    }
    return found;
}

static int sample_window(Display* display, Window window, unsigned char* cells)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < COLUMNS || attributes.height < ROWS * 2)
        return 0;
    int top = 0;
    int height = attributes.height;
    XImage* image = XGetImage(display, window, 0, top, (unsigned)attributes.width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    static double sums[CELLS];
    static int counts[COLUMNS * ROWS];
    memset(sums, 0, sizeof(sums));
    memset(counts, 0, sizeof(counts));
    for (int y = 0; y < height; y += 2) {
        int row = y * ROWS / height;
        for (int x = 0; x < attributes.width; x += 2) {
            int cell = row * COLUMNS + x * COLUMNS / attributes.width;
            unsigned long pixel = XGetPixel(image, x, y);
            sums[cell * 3] += (double)((pixel >> 16) & 0xff);
            sums[cell * 3 + 1] += (double)((pixel >> 8) & 0xff);
            sums[cell * 3 + 2] += (double)(pixel & 0xff);
            ++counts[cell];
        }
    }
    XDestroyImage(image);
    for (int cell = 0; cell < COLUMNS * ROWS; ++cell) {
        for (int channel = 0; channel < 3; ++channel)
            cells[cell * 3 + channel] = counts[cell] ? (unsigned char)(sums[cell * 3 + channel] / counts[cell] + 0.5) : 0;
    }
    return 1;
}

/* A window that shows nothing yet is one flat colour; a start view is not. */
static int has_content(unsigned char const* cells)
{
    int low = 255, high = 0;
    for (int i = 0; i < CELLS; ++i) {
        if (cells[i] < low)
            low = cells[i];
        if (cells[i] > high)
            high = cells[i];
    }
    return high - low > 12;
}

static int same(unsigned char const* a, unsigned char const* b)
{
    for (int i = 0; i < CELLS; ++i) {
        if (abs((int)a[i] - (int)b[i]) > TOLERANCE)
            return 0;
    }
    return 1;
}

int main(int argc, char** argv)
{
    int first_paint = argc > 1 && strcmp(argv[1], "--first-paint") == 0;
    if (first_paint) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        fprintf(stderr, "usage: first_frame [--first-paint] TIMEOUT_MS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    double timeout = atof(argv[1]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);

    double started = now_ms();
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    int count = 0;
    int settled = 0;
    double painted = -1;
    Window window = 0;
    while (now_ms() - started < timeout && count < MAX_SAMPLES) {
        if (!window) {
            int area = 0;
            window = find_window(display, DefaultRootWindow(display), child, &area);
            if (!window) {
                usleep(2000);
                continue;
            }
        }
        Sample* sample = &samples[count];
        if (!sample_window(display, window, sample->cells)) {
            usleep(2000);
            continue;
        }
        sample->ms = now_ms() - started;
        ++count;
        if (painted < 0 && has_content(sample->cells))
            painted = sample->ms;
        /* Settled: every sample of the last STABLE_MS matches this one. */
        int first_same = count - 1;
        while (first_same > 0 && same(samples[first_same - 1].cells, sample->cells))
            --first_same;
        if (has_content(sample->cells) && sample->ms - samples[first_same].ms >= STABLE_MS) {
            printf("%.1f\n", first_paint ? painted : samples[first_same].ms);
            settled = 1;
            break;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    if (!settled)
        fprintf(stderr, "first_frame: the window did not settle within %.0f ms\n", timeout);
    return settled ? 0 : 1;
}
