#include "terminal/palette.h"

#include <algorithm>

namespace terminal {

namespace {

constexpr Rgb kPalette[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

// Curses numbers black 0, red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7.
constexpr int kToCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kBlack = 0, kLightGrey = 7;

bool isLight(int color) { return color == 2 || color == 3 || color == 6 || color == 7; }

// A colour whose channels lie this close together is seen as a grey.
constexpr int kGreyTolerance = 24;

bool isGrey(Rgb c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return hi - lo <= kGreyTolerance;
}

}  // namespace

Rgb paletteColor(int color) { return kPalette[color & 15]; }

// A grey is matched only to the palette's greys: the mean of a half cell where dark and light
// grey meet is nearer brown than any grey on eight colours, and would show as a yellow speck.
int nearestColor(Rgb c, int count) {
  int best = 0;
  long bestDistance = -1;
  const bool grey = isGrey(c);
  for (int i = 0; i < count && i < 16; ++i) {
    if (grey && !isGrey(kPalette[i])) continue;
    const long dr = c.r - kPalette[i].r, dg = c.g - kPalette[i].g, db = c.b - kPalette[i].b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int cursesColor(int color) { return kToCurses[color & 7] + (color & 8); }

TextColors textColors(std::uint8_t attr, int colors) {
  const int fg = attr & 15, bg = attr >> 4;
  TextColors out;
  if (colors >= 16) {
    out.fg = cursesColor(fg);
    out.bg = cursesColor(bg);
    return out;
  }
  if (colors < 8) {
    out.reverse = isLight(bg & 7) || bg == 15;
    out.bold = (fg & 8) != 0;
    return out;
  }
  int f = fg & 7;
  const int b = bg & 7;
  out.bold = (fg & 8) != 0;
  // A bright foreground over its own dark shade still shows through bold; only dark grey
  // against a black that used to be dark grey would vanish.
  if (f == kBlack && b == kBlack && fg != bg) {
    f = kLightGrey;
    out.bold = false;
  }
  out.fg = cursesColor(f);
  out.bg = cursesColor(b);
  return out;
}

}  // namespace terminal
