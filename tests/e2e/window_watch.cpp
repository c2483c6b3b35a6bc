// Reports every top-level window that is mapped or destroyed on the display,
// one line each as it happens: "map ID NAME" or "destroy ID". The first line
// is "ready", once nothing can be missed any more. Ends with the display.
#include <X11/Xlib.h>

#include <cstdio>

namespace {
int ignore_errors(Display*, XErrorEvent*) { return 0; }  // a window may be gone by the time it is asked about
}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_watch: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect) {
            char* name = nullptr;
            XFetchName(display, e.xmap.window, &name);
            std::printf("map %lu %s\n", e.xmap.window, name ? name : "");
            if (name) XFree(name);
        } else if (e.type == DestroyNotify && e.xdestroywindow.event == root) {
            std::printf("destroy %lu\n", e.xdestroywindow.window);
        }
        std::fflush(stdout);
    }
}
