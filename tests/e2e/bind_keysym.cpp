// Gives a keysym a keycode of its own on the display: bind_keysym NAME. A
// test can then type a character the keyboard lacks without xdotool lending
// it a keycode for a moment, which a busy client may read only after the
// loan has ended, and then sees no character at all.
#include <X11/Xlib.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bind_keysym KEYSYM-NAME\n");
        return 2;
    }
    const KeySym keysym = XStringToKeysym(argv[1]);
    if (keysym == NoSymbol) {
        std::fprintf(stderr, "bind_keysym: no keysym %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bind_keysym: cannot open the display\n");
        return 1;
    }
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &per);
    int free_code = 0;
    for (int code = high; code >= low && free_code == 0; --code) {
        bool unused = true;
        for (int k = 0; k < per; ++k) unused = unused && map[(code - low) * per + k] == NoSymbol;
        if (unused) free_code = code;
    }
    XFree(map);
    if (free_code == 0) {
        std::fprintf(stderr, "bind_keysym: no free keycode\n");
        XCloseDisplay(display);
        return 1;
    }
    KeySym both[2] = {keysym, keysym};  // the same without and with Shift
    XChangeKeyboardMapping(display, free_code, 2, both, 1);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
