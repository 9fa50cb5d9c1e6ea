// Pixel buffers the window draws into: a picture of 32-bit XRGB pixels and an alpha mask
// (a glyph's coverage of its cell).
#pragma once

#include <cstdint>
#include <vector>

#include "terminal/palette.h"

namespace terminal {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool contains(int px, int py) const { return px >= x && px < right() && py >= y && py < bottom(); }
};

struct Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;  // row by row, 0 clear to 255 covered
  std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
  void set(int x, int y, std::uint8_t a) { alpha[static_cast<std::size_t>(y) * width + x] = a; }
};

Mask makeMask(int width, int height);

constexpr std::uint32_t pixelOf(Rgb c) {
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}
Rgb rgbOf(std::uint32_t pixel);

// Drawing changes only the pixels inside the clip (the whole picture unless set).
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> xrgb;  // row by row

  Pixels() = default;
  Pixels(int w, int h) : width(w), height(h), xrgb(static_cast<std::size_t>(w) * h, 0), clip_{0, 0, w, h} {}
  std::uint32_t at(int x, int y) const { return xrgb[static_cast<std::size_t>(y) * width + x]; }
  void set(int x, int y, std::uint32_t p) {
    if (clip_.contains(x, y)) xrgb[static_cast<std::size_t>(y) * width + x] = p;
  }
  void fill(const PixelRect& r, std::uint32_t p);
  // The mask's covered pixels in colour fg, blended over what is there, from (x, y).
  void blend(const Mask& m, int x, int y, Rgb fg);
  void setClip(const PixelRect& r);  // within the picture
  void clearClip() { clip_ = PixelRect{0, 0, width, height}; }
  const PixelRect& clip() const { return clip_; }

 private:
  PixelRect clip_;
};

}  // namespace terminal
