// The sixteen screen colours (foreground in the low four bits of an attribute, background in
// the high four: black, blue, green, cyan, red, magenta, brown, light grey, then the bright
// shades) and how a real terminal with fewer colours shows them.
#pragma once

#include <cstdint>

namespace terminal {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// The colour the screen shows for a colour number 0..15.
Rgb paletteColor(int color);

// The nearest of the first `count` colours (8 or 16) to an RGB value.
int nearestColor(Rgb c, int count = 16);

// Curses colour number (COLOR_BLACK, COLOR_RED, ... plus 8 for the bright shades) of a
// screen colour number.
int cursesColor(int color);

// How an attribute shows on a terminal with `colors` colours: curses foreground and
// background, and whether to show the foreground bold. With 8 colours the bright foreground
// becomes bold and the bright background its dark shade, and a reduction to black on black
// of two different colours shows light grey on black instead. Equal colours stay equal
// (text meant to be invisible stays so). Below 8 colours fg and bg are -1 and reverse tells
// whether the background is light.
struct TextColors {
  int fg = -1, bg = -1;
  bool bold = false;
  bool reverse = false;
};
TextColors textColors(std::uint8_t attr, int colors);

}  // namespace terminal
