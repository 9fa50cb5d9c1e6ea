// Where the window's cells and frames lie in pixels. The main window's cells sit inside a
// margin wide enough for any child window's frame: a border on every side and a caption bar
// above, so a child window whose client area touches the grid's edge still shows its frame
// and caption whole. A child window's client area covers exactly its cells; its border and
// caption bar lie outside them, over the neighbouring cells of the windows below.
#pragma once

#include <utility>

#include "toolkit/terminal/terminal.h"
#include "toolkit/terminal/window/pixels.h"

namespace terminal {

struct WindowLayout {
  int rows = 25, cols = 80;
  int cellWidth = 8, cellHeight = 16;
  int border = 3;         // a child window's 3D border, and the main window's margin
  int captionHeight = 12; // a child window's caption bar

  int width() const { return cols * cellWidth + 2 * border; }
  int height() const { return rows * cellHeight + 2 * border + captionHeight; }
  PixelRect grid() const { return cells(Rect{0, 0, rows - 1, cols - 1}); }
  PixelRect cells(const Rect& r) const;
  PixelRect frame(const Rect& client) const;       // border and caption bar included
  PixelRect captionBar(const Rect& client) const;
  // The whole-screen cell under a pixel; pixels outside the grid give the nearest cell.
  std::pair<int, int> cellAt(int x, int y) const;
  friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

// The layout for a grid in cells of the given size; border and caption bar grow with it.
WindowLayout layoutFor(int rows, int cols, int cellWidth, int cellHeight);

// The cell size of the caption bar's text.
std::pair<int, int> captionCell(const WindowLayout& l);

}  // namespace terminal
