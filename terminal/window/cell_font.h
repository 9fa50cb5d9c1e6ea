// The glyphs of the 256 code page 850 characters for cells of a fixed size: line drawing,
// blocks and shades drawn to the cell (drawn_glyphs.h), everything else rendered from a
// monospace TrueType font at the largest size whose advance and height fit the cell.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "terminal/window/pixels.h"

namespace terminal {

// The font file for a face name: the face itself when the system has it as a monospace font
// holding every character code page 850 needs; otherwise the system's own monospace font.
// Empty when the system has no monospace font at all.
std::string monospaceFontFile(std::string_view face);

class CellFont {
 public:
  // Nothing when the font file cannot be opened.
  static std::unique_ptr<CellFont> open(const std::string& file, int cellWidth, int cellHeight);

  int cellWidth() const { return width_; }
  int cellHeight() const { return height_; }
  const Mask& glyph(unsigned char cp850) const { return glyphs_[cp850]; }

 private:
  CellFont(int w, int h) : width_(w), height_(h) {}
  int width_, height_;
  std::array<Mask, 256> glyphs_;
};

}  // namespace terminal
