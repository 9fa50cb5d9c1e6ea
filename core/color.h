// Colour strings: a foreground code, "/", a background code. Letters N black, B blue, G green,
// BG cyan, R red, RB magenta, GR brown, W light grey, in either case; "+" after the foreground
// selects its bright shade; "*" sets the background's high bit, which shows as the bright
// background while blinking is off (the desktop switches it off) and as blinking text while it
// is on. A colour setting may hold several comma-separated entries:
// standard, enhanced, border, background, unselected ("n/w*,n/g,,,n/w").
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

inline constexpr std::uint8_t kDefaultAttr = 0x07;  // light grey on black

// Attribute byte of one colour pair: foreground in the low four bits, background in the high.
// An empty or unreadable pair gives the default attribute.
std::uint8_t parseColor(std::string_view pair);

// Entry `index` (0 standard, 1 enhanced, 2 border, 3 background, 4 unselected) of a colour
// setting; empty when the setting has no such entry or leaves it blank.
std::string_view colorEntry(std::string_view setting, int index);

}  // namespace core
