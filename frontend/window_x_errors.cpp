#include "frontend/window_x_errors.h"

#include <dlfcn.h>

namespace kavrin {

namespace {

// What Xlib hands an error handler, as its headers lay it out (they cannot
// be included here: their macros clash with names of ours).
struct XError {
    int type;
    void* display;
    unsigned long resource;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
using XErrorHandler = int (*)(void* display, XError* error);
constexpr unsigned char bad_window = 3;

XErrorHandler x_default_handler = nullptr;

int on_x_error(void* display, XError* error) {
    if (error->error_code == bad_window) return 0;
    return x_default_handler ? x_default_handler(display, error) : 0;
}

}  // namespace

void let_vanished_windows_pass() {
    static bool done = false;
    if (done) return;
    done = true;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
        x_default_handler = set(on_x_error);
}

}  // namespace kavrin
