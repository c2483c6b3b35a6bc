// Which SDL keys the window takes for keys of the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include "frontend/window.h"

namespace kavrin {
namespace {

// Feeds bare SDL keycodes to key_role() and expects each to come back as modifier, enter,
// backspace or other.
TEST(KeyRoles, ModifiersAloneAreNoKeys) {
    // Caps Lock and Num Lock must land with Shift and Ctrl, not in other; a failure prints the
    // key's name.
    for (SDL_Keycode k : {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT, SDLK_LGUI, SDLK_RGUI,
                          SDLK_MODE, SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR})
        EXPECT_EQ(key_role(k), KeyRole::modifier) << SDL_GetKeyName(k);
    EXPECT_EQ(key_role(SDLK_RETURN), KeyRole::enter);
    EXPECT_EQ(key_role(SDLK_KP_ENTER), KeyRole::enter);
    EXPECT_EQ(key_role(SDLK_BACKSPACE), KeyRole::backspace);
    for (SDL_Keycode k : {SDLK_a, SDLK_7, SDLK_KP_7, SDLK_SPACE, SDLK_ESCAPE, SDLK_F1, SDLK_LEFT, SDLK_TAB})
        EXPECT_EQ(key_role(k), KeyRole::other) << SDL_GetKeyName(k);
}

}  // namespace
}  // namespace kavrin
