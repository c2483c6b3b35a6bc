#pragma once

namespace kavrin {

// Xlib ends the whole program on any error it reports, and SDL, racing with
// the window system, now and then sends a request about a window that is
// already gone, typically as the player closes it. That error costs nothing
// here, so it is let pass; every other error still ends the program as
// before. Called before SDL starts its X11 driver, so that SDL chains to
// this handler and puts it back when it stops. The library is SDL's own,
// opened at run time, and used only when it is there; calls after the
// first do nothing.
void let_vanished_windows_pass();

}  // namespace kavrin
