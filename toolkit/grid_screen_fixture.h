// What the tests of browse grids read off the screen, whatever the grid browses: a grid
// rectangle whose rows and columns the tests name, goods named "ITEM01".."ITEMnn", the name on a
// data row and which row is highlighted.
#pragma once

#include <cstdio>
#include <string>

#include "testing/screen_fixture.h"
#include "toolkit/screen.h"

namespace toolkit {

class GridScreenTest : public testkit::ScreenTest {
 protected:
  // The grid's rectangle: headings on row 2, the heading separator on row 3, data rows 4..15.
  static constexpr int kTop = 2, kLeft = 1, kBottom = 15, kRight = 77;
  static constexpr int kFirstRow = 4, kRows = 12;

  GridScreenTest() { SETCOLOR("w/n,n/w"); }

  static std::string itemName(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ITEM%02d", i);
    return buf;
  }

  // The name shown on a data row (1-based) and whether its first column is highlighted.
  std::string nameOn(int row) const { return text(kFirstRow + row - 1, kLeft, 6); }
  bool highlightedOn(int row, int col = kLeft) const { return attrAt(kFirstRow + row - 1, col) == attr("n/w"); }
  // The data row whose first cell is highlighted; 0 when none.
  int highlightedRow() const {
    for (int r = 1; r <= kRows; ++r)
      if (highlightedOn(r)) return r;
    return 0;
  }
  // Overwrites the whole grid rectangle with X, so that a test sees which rows are drawn again.
  void scribble() {
    for (int r = kTop; r <= kBottom; ++r) term.writeAt(r, kLeft, std::string(kRight - kLeft + 1, 'X'), 0x07);
  }
  bool scribbled(int screenRow) const { return text(screenRow, kLeft, 3) == "XXX"; }
};

}  // namespace toolkit
