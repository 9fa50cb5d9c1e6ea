#include "terminal/window/drawn_glyphs.h"

#include <algorithm>

namespace terminal {

namespace {

// Line weight of each arm leaving the cell's centre: 0 none, 1 single, 2 double.
struct Arms {
  int up = 0, right = 0, down = 0, left = 0;
};

std::optional<Arms> armsOf(char32_t ch) {
  switch (ch) {
    case U'─': return Arms{0, 1, 0, 1};
    case U'│': return Arms{1, 0, 1, 0};
    case U'┌': return Arms{0, 1, 1, 0};
    case U'┐': return Arms{0, 0, 1, 1};
    case U'└': return Arms{1, 1, 0, 0};
    case U'┘': return Arms{1, 0, 0, 1};
    case U'├': return Arms{1, 1, 1, 0};
    case U'┤': return Arms{1, 0, 1, 1};
    case U'┬': return Arms{0, 1, 1, 1};
    case U'┴': return Arms{1, 1, 0, 1};
    case U'┼': return Arms{1, 1, 1, 1};
    case U'═': return Arms{0, 2, 0, 2};
    case U'║': return Arms{2, 0, 2, 0};
    case U'╔': return Arms{0, 2, 2, 0};
    case U'╗': return Arms{0, 0, 2, 2};
    case U'╚': return Arms{2, 2, 0, 0};
    case U'╝': return Arms{2, 0, 0, 2};
    case U'╠': return Arms{2, 2, 2, 0};
    case U'╣': return Arms{2, 0, 2, 2};
    case U'╦': return Arms{0, 2, 2, 2};
    case U'╩': return Arms{2, 2, 0, 2};
    case U'╬': return Arms{2, 2, 2, 2};
    default: return std::nullopt;
  }
}

struct Painter {
  Mask& m;
  void rect(int x0, int y0, int x1, int y1) {  // x1, y1 exclusive
    for (int y = std::max(y0, 0); y < std::min(y1, m.height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, m.width); ++x) m.set(x, y, 255);
  }
};

// Single arms are one band through the centre; together they cover the centre once.
void drawSingle(const Arms& a, int w, int h, int t, Painter& p) {
  const int x0 = (w - t) / 2, y0 = (h - t) / 2;
  if (a.left == 1) p.rect(0, y0, x0 + t, y0 + t);
  if (a.right == 1) p.rect(x0, y0, w, y0 + t);
  if (a.up == 1) p.rect(x0, 0, x0 + t, y0 + t);
  if (a.down == 1) p.rect(x0, y0, x0 + t, h);
}

// Double arms are two lines either side of the centre. Each line stops where it turns into a
// perpendicular arm's nearer line, or runs on to the farther one, so corners and tees close.
void drawDouble(const Arms& a, int w, int h, int t, Painter& p) {
  const int g = std::max(t + 1, std::min(w, h) / 5);
  const int cx = (w - t) / 2, cy = (h - t) / 2;
  const int xl = cx - g, xr = cx + g, yt = cy - g, yb = cy + g;
  const bool up = a.up == 2, down = a.down == 2, left = a.left == 2, right = a.right == 2;
  if (left) {
    p.rect(0, yt, (up ? xl : xr) + t, yt + t);
    p.rect(0, yb, (down ? xl : xr) + t, yb + t);
  }
  if (right) {
    p.rect(up ? xr : xl, yt, w, yt + t);
    p.rect(down ? xr : xl, yb, w, yb + t);
  }
  if (up) {
    p.rect(xl, 0, xl + t, (left ? yt : yb) + t);
    p.rect(xr, 0, xr + t, (right ? yt : yb) + t);
  }
  if (down) {
    p.rect(xl, left ? yb : yt, xl + t, h);
    p.rect(xr, right ? yb : yt, xr + t, h);
  }
}

// A shade covers one pixel in four, two in four or three in four, in a regular pattern.
Mask shade(int w, int h, int level) {
  Mask m = makeMask(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cell = (y % 2) * 2 + ((x + (y / 2) % 2) % 2);  // 0..3 across a 2 x 2 tile
      static constexpr int kOrder[4] = {0, 2, 3, 1};
      if (kOrder[cell] < level) m.set(x, y, 255);
    }
  return m;
}

}  // namespace

std::optional<Mask> drawnGlyph(char32_t ch, int w, int h) {
  if (w <= 0 || h <= 0) return std::nullopt;
  Mask m = makeMask(w, h);
  Painter p{m};
  if (auto arms = armsOf(ch)) {
    const int t = std::max(1, w / 8);
    drawSingle(*arms, w, h, t, p);
    drawDouble(*arms, w, h, t, p);
    return m;
  }
  switch (ch) {
    case U'█': p.rect(0, 0, w, h); return m;
    case U'▀': p.rect(0, 0, w, h / 2); return m;
    case U'▄': p.rect(0, h / 2, w, h); return m;
    case U'░': return shade(w, h, 1);
    case U'▒': return shade(w, h, 2);
    case U'▓': return shade(w, h, 3);
    default: return std::nullopt;
  }
}

}  // namespace terminal
