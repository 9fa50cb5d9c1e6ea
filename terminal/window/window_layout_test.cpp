#include "terminal/window/window_layout.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(WindowLayoutTest, ChildClientAreasCoverTheirCellsAndFramesLieOutside) {
  const WindowLayout l = layoutFor(25, 85, 9, 22);
  EXPECT_EQ(l.width(), 85 * 9 + 2 * l.border);
  EXPECT_EQ(l.height(), 25 * 22 + 2 * l.border);  // no band above the grid
  const PixelRect cells = l.cells(Rect{3, 10, 22, 40});
  EXPECT_EQ(cells.x, l.border + 90);
  EXPECT_EQ(cells.y, l.border + 66);
  EXPECT_EQ(cells.width, 31 * 9);
  EXPECT_EQ(cells.height, 20 * 22);
  const PixelRect frame = l.frame(Rect{3, 10, 22, 40});
  EXPECT_EQ(frame.bottom(), cells.bottom() + l.border);  // the row below loses only the border
  EXPECT_LT(l.border, 22 / 4);
  const PixelRect bar = l.captionBar(Rect{3, 10, 22, 40});
  EXPECT_EQ(bar.bottom(), cells.y - 1);
  // A window over the whole grid has its border inside the window and no caption bar.
  const PixelRect whole = l.frame(Rect{0, 0, 24, 84});
  EXPECT_EQ(whole.x, 0);
  EXPECT_EQ(whole.y, 0);
  EXPECT_EQ(whole.right(), l.width());
  EXPECT_EQ(whole.bottom(), l.height());
  EXPECT_EQ(l.captionBar(Rect{0, 0, 24, 84}).height, 0);
}

// Border and caption bar take the row above the client area whole: no sliver of it shows
// above the caption bar, and the bar never reaches the row above that.
TEST(WindowLayoutTest, AChildWindowsFrameTakesExactlyTheRowAboveItsCells) {
  for (auto [w, h] : {std::pair{8, 18}, {9, 22}, {12, 29}, {7, 17}, {15, 40}}) {
    const WindowLayout l = layoutFor(25, 85, w, h);
    const Rect client{5, 10, 12, 40};
    const PixelRect frame = l.frame(client);
    const PixelRect above = l.cells(Rect{4, 10, 4, 40});
    EXPECT_EQ(frame.y, above.y) << w << "x" << h;
    const PixelRect bar = l.captionBar(client);
    EXPECT_GE(bar.y, frame.y + 2) << w << "x" << h;  // below the frame's bevel
    EXPECT_GT(bar.height, h / 2) << w << "x" << h;
  }
}

TEST(WindowLayoutTest, PixelsMapToTheCellUnderThemAndTheMarginToTheNearestCell) {
  const WindowLayout l = layoutFor(25, 85, 9, 22);
  const int x0 = l.border, y0 = l.border;
  struct Case {
    int x, y, row, col;
  } cases[] = {
      {x0, y0, 0, 0},           {x0 + 8, y0 + 21, 0, 0},   {x0 + 9, y0 + 22, 1, 1},
      {x0 + 84 * 9 + 8, y0 + 24 * 22 + 21, 24, 84},         {0, 0, 0, 0},
      {l.width() - 1, l.height() - 1, 24, 84},              {x0 - 1, y0 + 50, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(l.cellAt(c.x, c.y), std::make_pair(c.row, c.col)) << c.x << "," << c.y;
  }
}

// The start-up screen has 80 columns; the window has room for the desktop's 85 from the first
// frame, so it never grows when the desktop comes.
TEST(WindowLayoutTest, TheWindowHasRoomForTheDesktopWhateverTheGrid) {
  EXPECT_EQ(layoutFor(25, 80, 9, 22).width(), layoutFor(25, 85, 9, 22).width());
  EXPECT_EQ(layoutFor(25, 80, 9, 22).grid().width, 80 * 9);
  EXPECT_EQ(layoutFor(30, 100, 9, 22).width(), 100 * 9 + 2 * 3);
}

// The cell asked for where its window fits; otherwise the largest that does, each side on its
// own. The room is the work area less the window manager's frame.
TEST(WindowLayoutTest, TheCellShrinksOnlyWhereItsWindowDoesNotFit) {
  struct Case {
    int width, height;  // room for the window
    std::pair<int, int> asked, fits;
  } cases[] = {
      {1278, 775, {12, 29}, {12, 29}},  // 1280x800 with a 25-pixel frame: as asked
      {1022, 743, {12, 29}, {11, 29}},  // 1024x768: 12 columns would be 1028 wide
      {798, 575, {9, 22}, {9, 22}},     // 800x600
      {638, 455, {8, 18}, {7, 17}},     // 640x480: 686 x 456 would not fit
      {300, 200, {8, 18}, {4, 8}},      // never below the smallest cell
  };
  for (const Case& c : cases) {
    const auto cell = cellThatFits(25, 85, c.asked, c.width, c.height);
    EXPECT_EQ(cell, c.fits) << c.width << "x" << c.height;
    const WindowLayout l = layoutFor(25, 85, cell.first, cell.second);
    if (cell.first > 4) {
      EXPECT_LE(l.width(), c.width) << c.width << "x" << c.height;
      EXPECT_LE(l.height(), c.height) << c.width << "x" << c.height;
    }
  }
}

// A window the user resizes or maximises: the grid keeps 85 x 25 cells, as large as fit, centred.
TEST(WindowLayoutTest, CellsFollowTheWindowsSizeAndTheGridIsCentred) {
  const WindowLayout l = layoutInWindow(25, 85, 1280, 760);
  EXPECT_EQ(l.cellWidth, 14);  // 85 * 15 + 10 > 1280
  EXPECT_EQ(l.cellHeight, 30);
  EXPECT_EQ(l.width(), 1280);
  EXPECT_EQ(l.height(), 760);
  EXPECT_EQ(l.x0, (1280 - 85 * 14) / 2);
  EXPECT_EQ(l.y0, (760 - 25 * 30) / 2);
  EXPECT_GE(l.x0, l.border);
  EXPECT_EQ(l.cellAt(l.x0 + 14 * 84 + 1, l.y0 + 1), std::make_pair(0, 84));
  // Exactly the smallest window of a cell gives that cell back.
  const WindowLayout exact = layoutFor(25, 85, 9, 22);
  EXPECT_EQ(layoutInWindow(25, 85, exact.width(), exact.height()), exact);
}

}  // namespace
}  // namespace terminal
