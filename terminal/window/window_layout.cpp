/*
 * Converts between cells and pixels, and chooses cell sizes. layoutFor goes from a cell size to
 * the smallest window around the area; layoutInWindow goes from a window size to the largest cell.
 * Both set the origin and cell size that the methods of the layout work from. Width is settled
 * before height, because the border follows the cell width and takes room on both axes.
 */
#include "terminal/window/window_layout.h"

#include <algorithm>

namespace terminal {

namespace {

constexpr int kMinCellWidth = 4, kMinCellHeight = 8;

int borderFor(int cellWidth) { return std::max(3, cellWidth / 3); }

// The largest cell width, at most `most`, whose cells and margin fit `pixels`.
int widestFitting(int cols, int most, int pixels) {
  // The quotient ignores the margin, so the loop steps down until both borders fit too. For 85
  // columns in 1280 pixels it starts at 15, where 1275 + 10 is too wide, and ends at 14. The
  // minimum is returned even when it does not fit.
  int w = std::max(std::min(most, pixels / cols), kMinCellWidth);
  while (w > kMinCellWidth && cols * w + 2 * borderFor(w) > pixels) --w;
  return w;
}

int tallestFitting(int rows, int most, int border, int pixels) {
  int h = std::max(std::min(most, pixels / rows), kMinCellHeight);
  while (h > kMinCellHeight && rows * h + 2 * border > pixels) --h;
  return h;
}

}  // namespace

PixelRect WindowLayout::area() const {
  return PixelRect{x0, y0, areaCols() * cellWidth, areaRows() * cellHeight};
}

PixelRect WindowLayout::cells(const Rect& r) const {
  return PixelRect{x0 + r.left * cellWidth, y0 + r.top * cellHeight, (r.right - r.left + 1) * cellWidth,
                   (r.bottom - r.top + 1) * cellHeight};
}

PixelRect WindowLayout::frame(const Rect& client) const {
  const PixelRect c = cells(client);
  const int above = client.top > 0 ? cellHeight : border;
  return PixelRect{c.x - border, c.y - above, c.width + 2 * border, c.height + border + above};
}

PixelRect WindowLayout::captionBar(const Rect& client) const {
  const PixelRect c = cells(client);
  if (client.top <= 0) return PixelRect{c.x, c.y, c.width, 0};
  // With cells 22 high and a border of 3, the bar is 18 high and starts 19 above the client area,
  // which leaves the frame's top 3 pixels clear.
  const int height = cellHeight - border - 1;  // a line of the frame's face below it
  return PixelRect{c.x, c.y - 1 - height, c.width, height};
}

std::pair<int, int> WindowLayout::cellAt(int x, int y) const {
  const int dx = x - x0, dy = y - y0;
  const int row = dy < 0 ? -1 : dy / cellHeight;
  const int col = dx < 0 ? -1 : dx / cellWidth;
  return {std::clamp(row, 0, rows - 1), std::clamp(col, 0, cols - 1)};
}

WindowLayout layoutFor(int rows, int cols, int cellWidth, int cellHeight) {
  WindowLayout l;
  l.rows = rows;
  l.cols = cols;
  l.cellWidth = cellWidth;
  l.cellHeight = cellHeight;
  l.border = borderFor(cellWidth);
  l.x0 = l.y0 = l.border;
  l.windowWidth = l.areaCols() * cellWidth + 2 * l.border;
  l.windowHeight = l.areaRows() * cellHeight + 2 * l.border;
  return l;
}

WindowLayout layoutInWindow(int rows, int cols, int width, int height) {
  WindowLayout l = layoutFor(rows, cols, 1, 1);
  l.cellWidth = widestFitting(l.areaCols(), width, width);
  l.border = borderFor(l.cellWidth);
  l.cellHeight = tallestFitting(l.areaRows(), height, l.border, height);
  // Where even the smallest cells do not fit, the layout is larger than the window asked for,
  // which keeps the origin at least a border from the edge.
  l.windowWidth = std::max(width, l.areaCols() * l.cellWidth + 2 * l.border);
  l.windowHeight = std::max(height, l.areaRows() * l.cellHeight + 2 * l.border);
  l.x0 = (l.windowWidth - l.areaCols() * l.cellWidth) / 2;
  l.y0 = (l.windowHeight - l.areaRows() * l.cellHeight) / 2;
  return l;
}

std::pair<int, int> cellThatFits(int rows, int cols, std::pair<int, int> cell, int width, int height) {
  const WindowLayout l = layoutFor(rows, cols, 1, 1);
  const int w = widestFitting(l.areaCols(), cell.first, width);
  const int h = tallestFitting(l.areaRows(), cell.second, borderFor(w), height);
  return {w, h};
}

std::pair<int, int> captionCell(const WindowLayout& l) {
  // Two pixels lower than the caption bar, unless the minimum applies.
  return {std::max(5, l.cellWidth * 4 / 5), std::max(6, l.cellHeight - l.border - 3)};
}

}  // namespace terminal
