// Prints what the X server's CLIPBOARD holds, as UTF-8, as a program that
// pastes it would get it: the selection converted to UTF8_STRING. Exits 1
// when nothing holds the clipboard or its owner does not answer in time.
//
//   clipboard_read
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// What the clipboard's owner answers, or nothing.
std::optional<std::string> read_clipboard(Display* display) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "CLIPBOARD_READ", False);
    if (XGetSelectionOwner(display, clipboard) == None) return std::nullopt;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify) continue;
            if (event.xselection.property == None) return std::nullopt;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, window, property, 0, 1 << 24, False, AnyPropertyType, &type, &format, &count,
                               &left, &data);
            std::string text = data ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
            if (data) XFree(data);
            XDestroyWindow(display, window);
            return text;
        }
        if (poll(&connection, 1, 2000) <= 0) return std::nullopt;  // the owner did not answer
    }
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "clipboard_read: cannot open the display\n");
        return 2;
    }
    const std::optional<std::string> text = read_clipboard(display);
    XCloseDisplay(display);
    if (!text) return 1;
    std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
}
