#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/environment.h"

namespace kavrin {

// Whether a front end can run here, answered without loading it: the table
// that chooses a front end asks these before it loads one, and the front end
// asks the same when it opens, so the two never disagree.

// SDL's video drivers worth trying for the window, in order: the one
// SDL_VIDEODRIVER names; else X11 when DISPLAY is set, then Wayland when
// WAYLAND_DISPLAY names a display that can be reached (an absolute socket
// path, or one under XDG_RUNTIME_DIR). None: no display is there, and SDL is
// not even asked, since its probing of displays that are not there only
// prints noise. A display that is named but dead still counts: only opening
// the window finds that out.
std::vector<std::string> video_drivers(const Environment& env);

// Why the full-screen terminal cannot be played on these descriptors with
// this TERM, or nothing when it can: both must be a terminal, and TERM must
// name one that is not "dumb".
const char* no_terminal_because(int input, int output, std::string_view term);

}  // namespace kavrin
