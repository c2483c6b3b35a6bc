#pragma once

#include <memory>

#include "screen/frontend.h"

namespace kavrin {

// The game in a web page (the browser build only): the screen on the page's
// canvas, keys and taps from the page, the browser's clock. When the game
// ends, the page offers to play again.
std::unique_ptr<Frontend> make_web_frontend();

}  // namespace kavrin
