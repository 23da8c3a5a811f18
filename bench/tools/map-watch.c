// SPDX-License-Identifier: MIT
// Waits, event-driven, for the first top-level window with a given title to be mapped on the X display, and
// prints the wall-clock time of that moment in microseconds since the epoch. An empty title takes the first
// mapped top-level window of at least 100 by 100 that is not a menu or tooltip.
// Usage: map-watch TITLE TIMEOUT_MS   (prints "watching" once it listens; exits 1 on timeout)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const char* wanted;
static Atom netWmName, utf8String;

static int IgnoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error; // a window can go between its event and our question about it
    return 0;
}

static int TitleIs(Display* display, Window window)
{
    int found = 0;
    unsigned char* value = NULL;
    Atom type;
    int format;
    unsigned long count, after;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8String, &type, &format, &count, &after,
                           &value) == Success &&
        value) {
        found = strcmp((const char*)value, wanted) == 0;
        XFree(value);
        if (found)
            return 1;
    }
    char* name = NULL;
    if (XFetchName(display, window, &name) && name) {
        found = strcmp(name, wanted) == 0;
        XFree(name);
    }
    return found;
}

static int Matches(Display* display, Window window)
{
    if (*wanted)
        return TitleIs(display, window);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return 0;
    return !attributes.override_redirect && attributes.width >= 100 && attributes.height >= 100;
}

static long long NowMicroseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s TITLE TIMEOUT_MS\n", argv[0]);
        return 2;
    }
    wanted = argv[1];
    const long long deadline = NowMicroseconds() + atoll(argv[2]) * 1000;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "map-watch: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    utf8String = XInternAtom(display, "UTF8_STRING", False);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    printf("watching\n");
    fflush(stdout);

    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Window window = 0;
            if (event.type == MapNotify && event.xmap.event == root) {
                window = event.xmap.window;
                // A title set after mapping is seen through the window's own property changes.
                XSelectInput(display, window, PropertyChangeMask);
            } else if (event.type == PropertyNotify &&
                       (event.xproperty.atom == netWmName || event.xproperty.atom == XA_WM_NAME)) {
                window = event.xproperty.window;
            }
            if (window && Matches(display, window)) {
                printf("%lld\n", NowMicroseconds());
                return 0;
            }
        }
        const long long left = deadline - NowMicroseconds();
        if (left <= 0)
            return 1;
        poll(&connection, 1, (int)(left / 1000) + 1);
    }
}
