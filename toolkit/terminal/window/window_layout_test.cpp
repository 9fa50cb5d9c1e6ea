/*
 * Checks the layout arithmetic on a grid of 25 by 85 cells, each 9 by 22 pixels, both from cells
 * to rectangles and from pixels back to cells.
 */
#include "toolkit/terminal/window/window_layout.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(WindowLayoutTest, ChildClientAreasCoverTheirCellsAndFramesLieOutside) {
  const WindowLayout l = layoutFor(25, 85, 9, 22);
  EXPECT_EQ(l.width(), 85 * 9 + 2 * l.border);
  EXPECT_EQ(l.height(), 25 * 22 + 2 * l.border + l.captionHeight);
  const PixelRect cells = l.cells(Rect{3, 10, 22, 40});
  // Ten columns of 9 pixels lie to the left; below, three rows of 22 make the 66.
  EXPECT_EQ(cells.x, l.border + 90);
  EXPECT_EQ(cells.y, l.border + l.captionHeight + 66);
  EXPECT_EQ(cells.width, 31 * 9);
  EXPECT_EQ(cells.height, 20 * 22);
  const PixelRect frame = l.frame(Rect{3, 10, 22, 40});
  EXPECT_EQ(frame.bottom(), cells.bottom() + l.border);  // the row below loses only the border
  EXPECT_LT(l.border, 22 / 4);
  const PixelRect bar = l.captionBar(Rect{3, 10, 22, 40});
  // One pixel row stays free between the caption bar and the client area.
  EXPECT_EQ(bar.bottom(), cells.y - 1);
  // A window over the whole grid still has its whole frame inside the window.
  const PixelRect whole = l.frame(Rect{0, 0, 24, 84});
  EXPECT_EQ(whole.x, 0);
  EXPECT_EQ(whole.y, 0);
  EXPECT_EQ(whole.right(), l.width());
  EXPECT_EQ(whole.bottom(), l.height());
}

TEST(WindowLayoutTest, PixelsMapToTheCellUnderThemAndTheMarginToTheNearestCell) {
  const WindowLayout l = layoutFor(25, 85, 9, 22);
  const int x0 = l.border, y0 = l.border + l.captionHeight;
  struct Case {
    int x, y, row, col;
  } cases[] = {
      {x0, y0, 0, 0},           {x0 + 8, y0 + 21, 0, 0},   {x0 + 9, y0 + 22, 1, 1},
      {x0 + 84 * 9 + 8, y0 + 24 * 22 + 21, 24, 84},         {0, 0, 0, 0},
      {l.width() - 1, l.height() - 1, 24, 84},              {x0 - 1, y0 + 50, 2, 0},
  };
  // Offsets (8, 21) are the last pixel of cell (0, 0) and (9, 22) the first of cell (1, 1). In the
  // last case 50 / 22 gives row 2, while the column left of the grid becomes 0.
  for (const Case& c : cases) {
    EXPECT_EQ(l.cellAt(c.x, c.y), std::make_pair(c.row, c.col)) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace terminal
