// SDL keyboard events to the program's key codes (keys.h, doc/keys.md).
//
// Special keys, and letters held with Ctrl or Alt, come from key presses; printable
// characters come from the text the keyboard layout produces (dead keys and AltGr included),
// taken when code page 850 has them. A press that became a key code swallows the text the
// same press may also produce, so Alt-C is never followed by a "c".
#pragma once

#include <SDL2/SDL_keycode.h>

#include <string_view>
#include <vector>

namespace terminal {

// The key code of a key press, or 0 when the press is left to the text it produces.
int keyOfPress(SDL_Keycode key, Uint16 mods);

// Key codes of typed text (UTF-8): one per character code page 850 has; others are dropped.
std::vector<int> keysOfText(std::string_view utf8);

}  // namespace terminal
