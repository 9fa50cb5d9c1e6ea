// Where the window's cells and frames lie in pixels. The window always has room for the
// desktop's 85 x 25 cells (a smaller grid, such as the 80-column start-up screen, sits at their
// upper left), inside a margin as wide as a child window's border. The cells are as large as
// the window allows, no larger than the cell asked for when the window is sized for it, and
// centred in it, so a window the user enlarges or maximises gets larger cells.
//
// A child window's client area covers exactly its cells; its frame lies outside them, over the
// cells of the windows below: the border on every side, and above, border and caption bar
// together take exactly the row above the client area, so nothing of that row shows between
// them. A window on the first row has no row above it: it has its border only, and its caption
// goes to the window's title (as in a text terminal).
#pragma once

#include <utility>

#include "terminal/terminal.h"
#include "terminal/window/pixels.h"

namespace terminal {

inline constexpr int kDesktopRows = 25;
inline constexpr int kDesktopCols = 85;

struct WindowLayout {
  int rows = 25, cols = 80;          // the grid
  int cellWidth = 8, cellHeight = 16;
  int border = 3;                    // a child window's 3D border, and the least margin
  int x0 = 3, y0 = 3;                // the upper left pixel of cell (0, 0)
  int windowWidth = 0, windowHeight = 0;

  int width() const { return windowWidth; }
  int height() const { return windowHeight; }
  int areaRows() const { return rows > kDesktopRows ? rows : kDesktopRows; }
  int areaCols() const { return cols > kDesktopCols ? cols : kDesktopCols; }
  PixelRect area() const;  // the cells the window has room for
  PixelRect grid() const { return cells(Rect{0, 0, rows - 1, cols - 1}); }
  PixelRect cells(const Rect& r) const;
  PixelRect frame(const Rect& client) const;       // border and caption bar included
  PixelRect captionBar(const Rect& client) const;  // empty for a window on the first row
  // The whole-screen cell under a pixel; pixels outside the grid give the nearest cell.
  std::pair<int, int> cellAt(int x, int y) const;
  friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

// The smallest window for the grid in cells of the given size.
WindowLayout layoutFor(int rows, int cols, int cellWidth, int cellHeight);

// The grid in a window of width x height pixels: the largest cells that fit, centred.
WindowLayout layoutInWindow(int rows, int cols, int width, int height);

// The cell asked for, or where its window would not fit in width x height pixels, the largest
// that does (each side on its own: a narrow screen keeps the cell's height).
std::pair<int, int> cellThatFits(int rows, int cols, std::pair<int, int> cell, int width, int height);

// The cell size of the caption bar's text.
std::pair<int, int> captionCell(const WindowLayout& l);

}  // namespace terminal
