// Glyphs the window draws itself instead of taking them from the font: the single and double
// line-drawing characters, the block elements and the shades. Drawn to the exact cell size, a
// frame's lines meet those of the next cell whatever the font's height.
#pragma once

#include <optional>

#include "terminal/window/pixels.h"

namespace terminal {

// The glyph of a Unicode character in a cell of width x height pixels, or nothing when the
// font's own glyph is to be used.
std::optional<Mask> drawnGlyph(char32_t ch, int width, int height);

}  // namespace terminal
