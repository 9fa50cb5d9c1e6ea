// A JPEG picture shown in text cells: each cell is an upper half block whose foreground is
// the top half of the cell's share of the picture and whose background is the bottom half,
// each the nearest screen colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "terminal/palette.h"

namespace terminal {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel
  Rgb at(int x, int y) const;
};

// The decoded picture, or nothing when the file is missing or not a readable JPEG.
std::optional<Image> loadJpeg(const std::string& path);

// Attribute bytes (top colour in the low four bits, bottom colour in the high four) of the
// picture stretched over rows x cols cells, row by row, with the nearest of `colors` colours.
std::vector<std::uint8_t> halfBlockCells(const Image& image, int rows, int cols, int colors = 16);

}  // namespace terminal
