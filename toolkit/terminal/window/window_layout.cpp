/*
 * Converts between whole-screen cells and window pixels. frame() and captionBar() both start from
 * the rectangle of cells() and lie outside it, while cellAt() goes back from a pixel to a cell.
 */
#include "toolkit/terminal/window/window_layout.h"

#include <algorithm>

namespace terminal {

PixelRect WindowLayout::cells(const Rect& r) const {
  // The corners are inclusive, hence the + 1: columns 10 to 40 are 31 cells wide.
  return PixelRect{border + r.left * cellWidth, border + captionHeight + r.top * cellHeight,
                   (r.right - r.left + 1) * cellWidth, (r.bottom - r.top + 1) * cellHeight};
}

PixelRect WindowLayout::frame(const Rect& client) const {
  const PixelRect c = cells(client);
  return PixelRect{c.x - border, c.y - border - captionHeight, c.width + 2 * border,
                   c.height + 2 * border + captionHeight};
}

PixelRect WindowLayout::captionBar(const Rect& client) const {
  const PixelRect c = cells(client);
  return PixelRect{c.x, c.y - captionHeight, c.width, captionHeight - 1};
}

std::pair<int, int> WindowLayout::cellAt(int x, int y) const {
  const int row = (y - border - captionHeight) / cellHeight - (y < border + captionHeight ? 1 : 0);
  const int col = (x - border) / cellWidth - (x < border ? 1 : 0);
  return {std::clamp(row, 0, rows - 1), std::clamp(col, 0, cols - 1)};
}

WindowLayout layoutFor(int rows, int cols, int cellWidth, int cellHeight) {
  WindowLayout l;
  l.rows = rows;
  l.cols = cols;
  l.cellWidth = cellWidth;
  l.cellHeight = cellHeight;
  // Integer arithmetic with a lower limit: a 9 by 22 cell gives a border of 3 and a caption height
  // of 88 / 5 = 17.
  l.border = std::max(3, cellWidth / 3);
  l.captionHeight = std::max(12, cellHeight * 4 / 5);
  return l;
}

std::pair<int, int> captionCell(const WindowLayout& l) {
  return {std::max(5, l.cellWidth * 4 / 5), l.captionHeight - 3};
}

}  // namespace terminal
