/*
 * Clipped drawing on a pixel buffer. setClip confines the clip to the picture, and fill and blend
 * then limit their writes to the clip instead of checking the picture's bounds themselves.
 */
#include "terminal/window/pixels.h"

#include <algorithm>

namespace terminal {

Mask makeMask(int width, int height) {
  Mask m;
  m.width = width;
  m.height = height;
  m.alpha.assign(static_cast<std::size_t>(width) * height, 0);
  return m;
}

Rgb rgbOf(std::uint32_t p) {
  return Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

void Pixels::setClip(const PixelRect& r) {
  const int x0 = std::clamp(r.x, 0, width), y0 = std::clamp(r.y, 0, height);
  // The far edges are clamped from x0 and y0 up, so the size is never negative. In a picture 100
  // wide, x 90 with width 20 becomes width 10.
  const int x1 = std::clamp(r.right(), x0, width), y1 = std::clamp(r.bottom(), y0, height);
  clip_ = PixelRect{x0, y0, x1 - x0, y1 - y0};
}

void Pixels::fill(const PixelRect& r, std::uint32_t p) {
  const int x0 = std::max(r.x, clip_.x), x1 = std::min(r.right(), clip_.right());
  for (int y = std::max(r.y, clip_.y); y < std::min(r.bottom(), clip_.bottom()); ++y)
    std::fill(xrgb.begin() + static_cast<std::ptrdiff_t>(y) * width + x0,
              xrgb.begin() + static_cast<std::ptrdiff_t>(y) * width + std::max(x0, x1), p);
}

void Pixels::blend(const Mask& m, int x, int y, Rgb fg) {
  for (int my = 0; my < m.height; ++my) {
    const int py = y + my;
    if (py < clip_.y || py >= clip_.bottom()) continue;
    for (int mx = 0; mx < m.width; ++mx) {
      const int px = x + mx;
      const unsigned a = m.at(mx, my);
      if (a == 0 || px < clip_.x || px >= clip_.right()) continue;
      std::uint32_t& dst = xrgb[static_cast<std::size_t>(py) * width + px];
      if (a == 255) {
        dst = pixelOf(fg);
        continue;
      }
      const Rgb bg = rgbOf(dst);
      // Adding 127 rounds to the nearest value instead of down: f 200 over b 100 at alpha 64 gives
      // 32027 / 255, which is 125.
      auto mix = [a](unsigned f, unsigned b) { return static_cast<std::uint8_t>((f * a + b * (255 - a) + 127) / 255); };
      dst = pixelOf(Rgb{mix(fg.r, bg.r), mix(fg.g, bg.g), mix(fg.b, bg.b)});
    }
  }
}

}  // namespace terminal
