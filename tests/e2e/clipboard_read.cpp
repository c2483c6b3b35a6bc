// Prints what the X server's CLIPBOARD holds, as UTF-8, as a program that
// pastes it would get it: the selection converted to UTF8_STRING. Exits 1
// when nothing holds the clipboard or its owner does not answer in time.
//
//   clipboard_read
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <string>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "clipboard_read: cannot open the display\n");
        return 2;
    }
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "CLIPBOARD_READ", False);
    if (XGetSelectionOwner(display, clipboard) == None) return 1;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify) continue;
            if (event.xselection.property == None) return 1;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, window, property, 0, 1 << 24, False, AnyPropertyType, &type, &format, &count,
                               &left, &data);
            const std::string text = data ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
            if (data) XFree(data);
            std::fwrite(text.data(), 1, text.size(), stdout);
            return 0;
        }
        if (poll(&connection, 1, 2000) <= 0) return 1;  // the owner did not answer
    }
}
