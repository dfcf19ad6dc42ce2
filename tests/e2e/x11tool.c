/* A small X11 client for the end-to-end tests: finds a top-level window by
 * its exact caption, reports its client geometry, reads pixels from it and
 * asks it to close the way a window manager does (WM_DELETE_WINDOW). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int caption_matches(Display* d, Window w, const char* caption) {
    Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    int match = 0;
    if (XGetWindowProperty(d, w, net_wm_name, 0, 4096, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        match = strcmp((const char*)data, caption) == 0;
        XFree(data);
    }
    return match;
}

static Window find_window(Display* d, Window w, const char* caption) {
    if (caption_matches(d, w, caption)) return w;
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = find_window(d, children[i], caption);
    if (children) XFree(children);
    return found;
}

static int usage(void) {
    fprintf(stderr,
            "usage: x11tool find CAPTION [TIMEOUT_S]\n"
            "       x11tool geometry WINDOW      (prints: x y width height, root coordinates)\n"
            "       x11tool pixel WINDOW X Y     (prints: r g b)\n"
            "       x11tool column WINDOW X      (prints one 'r g b' line per row)\n"
            "       x11tool shot WINDOW FILE.ppm (the window's client area)\n"
            "       x11tool close WINDOW\n");
    return 2;
}

static int run(Display* d, int argc, char** argv) {
    if (strcmp(argv[1], "find") == 0) {
        double timeout = argc > 3 ? atof(argv[3]) : 10.0;
        struct timespec pause = {0, 100 * 1000 * 1000};
        for (double waited = 0; waited <= timeout; waited += 0.1) {
            Window w = find_window(d, DefaultRootWindow(d), argv[2]);
            XWindowAttributes a;
            if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
                printf("%lu\n", (unsigned long)w);
                return 0;
            }
            nanosleep(&pause, NULL);
        }
        fprintf(stderr, "x11tool: no window captioned '%s'\n", argv[2]);
        return 1;
    }
    Window w = (Window)strtoul(argv[2], NULL, 0);
    if (strcmp(argv[1], "geometry") == 0) {
        XWindowAttributes a;
        Window child;
        int x, y;
        if (!XGetWindowAttributes(d, w, &a)) return 1;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        printf("%d %d %d %d\n", x, y, a.width, a.height);
        return 0;
    }
    if (strcmp(argv[1], "pixel") == 0 || strcmp(argv[1], "column") == 0) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) return 1;
        int x = argc > 3 ? atoi(argv[3]) : 0;
        int y0 = 0, rows = a.height;
        if (strcmp(argv[1], "pixel") == 0) {
            if (argc < 5) return usage();
            y0 = atoi(argv[4]);
            rows = 1;
        }
        XImage* image = XGetImage(d, w, x, y0, 1, (unsigned)rows, AllPlanes, ZPixmap);
        if (!image) return 1;
        for (int row = 0; row < rows; ++row) {
            unsigned long p = XGetPixel(image, 0, row);
            printf("%lu %lu %lu\n", (p & image->red_mask) >> 16, (p & image->green_mask) >> 8,
                   p & image->blue_mask);
        }
        XDestroyImage(image);
        return 0;
    }
    if (strcmp(argv[1], "shot") == 0) {
        if (argc < 4) return usage();
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) return 1;
        XImage* image =
            XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
        if (!image) return 1;
        FILE* out = fopen(argv[3], "wb");
        if (!out) return 1;
        fprintf(out, "P6\n%d %d\n255\n", a.width, a.height);
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                unsigned long p = XGetPixel(image, x, y);
                fputc((int)((p & image->red_mask) >> 16), out);
                fputc((int)((p & image->green_mask) >> 8), out);
                fputc((int)(p & image->blue_mask), out);
            }
        }
        fclose(out);
        XDestroyImage(image);
        return 0;
    }
    if (strcmp(argv[1], "close") == 0) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
        return 0;
    }
    return usage();
}

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x11tool: cannot open display\n");
        return 1;
    }
    /* Closed on every path, so that a leak check of this tool stays quiet. */
    int status = run(d, argc, argv);
    XCloseDisplay(d);
    return status;
}
