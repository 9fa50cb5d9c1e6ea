/*
 * Drives a BrowseGrid over an in-memory record source and compares screen text, cell colours and
 * the source's record pointer with what is expected. The usual course is to fill the source, build
 * a grid, call forceStable, make a movement, call forceStable again and read the screen. Movements
 * shift the record pointer and hit marks at once but leave the screen alone, so screen checks come
 * after stabilising. To show how little is redrawn, some tests overwrite the screen between two
 * stabilisations and look for what survived.
 */
#include "toolkit/browse_grid.h"

#include "core/cp850.h"
#include "toolkit/grid_test_fixture.h"

namespace toolkit {
namespace {

using namespace core::literals;

class BrowseGridTest : public GridTest {
 protected:
  // The goods grid of the registers: NOME and CODIGO under "Nome" and "Código".
  BrowseGrid goodsGrid(int right = kRight) { return goodsGridOver(goods, right); }
  // The column functions capture `source` by reference, so it must outlive the returned grid. They
  // refer to the source and not to the local grid, so returning the grid by value leaves them
  // valid.
  BrowseGrid goodsGridOver(MemoryGoods& source, int right = kRight) {
    BrowseGrid g(kTop, kLeft, kBottom, right, source);
    g.addColumn({"Nome", [&source] { return source.name(); }});
    g.addColumn({std::string("Código"_cp), [&source] { return source.code(); }});
    g.setHeadSep("-");
    g.setColSep("|");
    return g;
  }
};

TEST_F(BrowseGridTest, DrawsHeadingsSeparatorsAndValuesInTheirNaturalWidth) {
  makeGoods(3);
  BrowseGrid g = goodsGrid();
  g.forceStable();

  const int width = kRight - kLeft + 1;
  // Ten columns of name, one separator and six of code make 17; the rest of the line is blank.
  // Padding comes before the conversion because in code page 850 "ó" is one byte, while in UTF-8
  // it is two and would leave the line one cell short.
  EXPECT_EQ(text(kTop, kLeft, width), core::cp850ToUtf8(core::padRight("Nome      |Código"_cp, width)));
  EXPECT_EQ(text(kTop + 1, kLeft, width), core::padRight("-----------------", width));
  // Numbers are right-aligned under a heading wider than the field.
  EXPECT_EQ(text(kFirstRow, kLeft, width), core::padRight("ITEM01    |     1", width));
  // Three records leave the fourth row blank, yet the column separator still runs through it.
  EXPECT_EQ(text(kFirstRow + 3, kLeft, width), core::padRight("          |", width));
  // Only the current cell is highlighted.
  EXPECT_EQ(attrAt(kFirstRow, kLeft + 9), attr("n/w"));
  // Offsets 0 to 9 are the name cell, 10 the separator and 12 lies in the code cell, so the
  // highlight covers the full cell width, trailing blanks included, and stops before the
  // separator.
  EXPECT_EQ(attrAt(kFirstRow, kLeft + 10), attr("w/n"));
  EXPECT_EQ(attrAt(kFirstRow, kLeft + 12), attr("w/n"));
  EXPECT_EQ(g.rowRecno(3), 3);
  EXPECT_EQ(g.rowRecno(4), 0);
}

TEST_F(BrowseGridTest, FootingsTakeTheBottomLinesUnderTheirSeparator) {
  makeGoods(30);
  BrowseGrid g = goodsGrid();
  // column() gives a const reference, so the footing is set on a copy that setColumn then puts
  // back.
  GridColumn name = g.column(1);
  name.footing = "Total";
  g.setColumn(1, name);
  g.setFootSep("=");
  g.forceStable();
  // The separator and the footing each take one line from the data area: 12 rows become 10, and
  // ITEM10 is the last one shown.
  EXPECT_EQ(g.rowCount(), kRows - 2);
  EXPECT_EQ(text(kBottom - 1, kLeft, 18), "================= ");
  EXPECT_EQ(text(kBottom, kLeft, 17), "Total     |      ");
  EXPECT_EQ(nameOn(kRows - 2), "ITEM10");
}

TEST_F(BrowseGridTest, WithoutAHighlightEntryTheHighlightIsTheStandardColourReversed) {
  makeGoods(2);
  // Must come before the grid is built, since the constructor takes the colour setting current at
  // that moment.
  SETCOLOR("gr+/b");
  BrowseGrid g = goodsGrid();
  EXPECT_EQ(g.standardAttr(), attr("gr+/b"));
  EXPECT_EQ(g.highlightAttr(), attr("b/gr+"));
}

TEST_F(BrowseGridTest, MovingTheHighlightOneRowDrawsOnlyTheTwoRowsConcerned) {
  makeGoods(30);
  BrowseGrid g = goodsGrid();
  g.forceStable();
  // Overwriting has to wait until the first full drawing is done; from here on, a row that is no
  // longer scribbled was drawn by the movement under test.
  scribble();

  g.down();
  g.forceStable();
  EXPECT_EQ(nameOn(1), "ITEM01");
  EXPECT_FALSE(highlightedOn(1));
  EXPECT_EQ(nameOn(2), "ITEM02");
  EXPECT_TRUE(highlightedOn(2));
  for (int r = 3; r <= kRows; ++r) {
    EXPECT_TRUE(scribbled(kFirstRow + r - 1)) << "row " << r;
  }
  EXPECT_TRUE(scribbled(kTop)) << "headings drawn again";
  EXPECT_EQ(goods.recno(), 2);
}

TEST_F(BrowseGridTest, MovingTheCurrentColumnDrawsOnlyTheCurrentRow) {
  makeGoods(30);
  BrowseGrid g = goodsGrid();
  g.forceStable();
  scribble();

  g.right();
  g.forceStable();
  EXPECT_EQ(text(kFirstRow, kLeft, 17), "ITEM01    |     1");
  EXPECT_EQ(attrAt(kFirstRow, kLeft + 12), attr("n/w"));
  // The row is still current, but its highlight now sits in the second column; highlightedOn looks
  // at the name cell.
  EXPECT_FALSE(highlightedOn(1));
  for (int r = kTop; r <= kBottom; ++r) {
    if (r == kFirstRow) continue;
    EXPECT_TRUE(scribbled(r)) << "screen row " << r;
  }
}

TEST_F(BrowseGridTest, EachDrawingStepDrawsOneRowSoACallerCanStopBetweenRows) {
  makeGoods(30);
  BrowseGrid g = goodsGrid();
  g.forceStable();
  scribble();
  g.refreshAll();
  int steps = 0;
  // The limit of 5 ends the loop if the first row never gets drawn, so a failure shows as a wrong
  // step count and not as a hang.
  while (scribbled(kFirstRow) && steps < 5) {
    EXPECT_FALSE(g.stabilize());
    ++steps;
  }
  EXPECT_EQ(steps, 3) << "positioning, headings, first row";
  for (int r = 2; r <= kRows; ++r) {
    EXPECT_TRUE(scribbled(kFirstRow + r - 1)) << "row " << r;
  }
  EXPECT_EQ(goods.recno(), 1) << "the pointer stays on the current record between steps";
  g.forceStable();
  EXPECT_EQ(nameOn(kRows), "ITEM12");
}

TEST_F(BrowseGridTest, OneRowPastTheBottomScrollsAndDrawsTheNewRow) {
  makeGoods(30);
  BrowseGrid g = goodsGrid();
  g.forceStable();
  // Eleven movements without any drawing between them: the pointer goes from record 1 to 12 and
  // the highlight to the last row before a single stabilize.
  for (int i = 1; i < kRows; ++i) g.down();
  g.forceStable();
  ASSERT_EQ(g.rowPos(), kRows);
  // Mark the rows so that a redraw and a scroll can be told apart: a scroll moves the marks.
  auto mark = [](int r) { return "#" + std::string(r < 10 ? "0" : "") + std::to_string(r); };
  for (int r = 1; r <= kRows; ++r) term.writeAt(kFirstRow + r - 1, kLeft, mark(r), 0x07);

  g.down();
  g.forceStable();
  EXPECT_EQ(goods.recno(), 13);
  EXPECT_EQ(g.rowPos(), kRows);
  EXPECT_EQ(nameOn(kRows), "ITEM13");
  EXPECT_TRUE(highlightedOn(kRows));
  EXPECT_EQ(nameOn(kRows - 1), "ITEM12");
  EXPECT_FALSE(highlightedOn(kRows - 1));
  // Stops at row 10: rows 1 to 10 now carry the marks of rows 2 to 11, while row 11 was redrawn to
  // lose its highlight and row 12 is new.
  for (int r = 1; r < kRows - 1; ++r) {
    EXPECT_EQ(text(kFirstRow + r - 1, kLeft, 3), mark(r + 1)) << "row " << r;
  }
}

TEST_F(BrowseGridTest, RowsAreReadAgainOnlyOnRefresh) {
  makeGoods(5);
  BrowseGrid g = goodsGrid();
  g.forceStable();
  // Another writer changes record 3 while the grid shows it.
  goods.items[2].name = "CHANGED";

  // This redraws rows 1 and 2 alone, so row 3 keeps the text read earlier.
  g.down();
  g.forceStable();
  EXPECT_EQ(nameOn(3), "ITEM03");
  g.refreshAll();
  g.forceStable();
  // nameOn compares six characters, hence "CHANGE" for the seven-letter name.
  EXPECT_EQ(nameOn(3), "CHANGE");
  EXPECT_EQ(g.rowPos(), 2);
  EXPECT_EQ(goods.recno(), 2);
}

TEST_F(BrowseGridTest, ARecordLeavingTheViewMovesTheHighlightToTheNextOneOnRefresh) {
  makeGoods(5);
  BrowseGrid g = goodsGrid();
  g.down();
  g.forceStable();
  // Set while record 2 is highlighted, so the refresh finds its current record outside the view.
  // It settles on record 3, keeps it on row 2 and fills record 1 in above; four records remain,
  // which leaves row 5 blank.
  goods.filter = [](const MemoryGoods::Item& item) { return item.name != "ITEM02"; };

  g.refreshAll();
  g.forceStable();
  EXPECT_EQ(goods.recno(), 3);
  EXPECT_EQ(nameOn(1), "ITEM01");
  EXPECT_EQ(nameOn(2), "ITEM03");
  EXPECT_EQ(highlightedRow(), 2);
  EXPECT_EQ(g.rowRecno(5), 0);
}

// Goods whose skip routine, like the raw data grid's, steps onto the end position as a blank
// row.
class GoodsWithAppendRow : public MemoryGoods {
 public:
  // Returns how many steps were really made, which tells the grid whether it could move. Arriving
  // at the end position counts as a step: from record 2 of 3, skip(5) goes to 3 and then 4, and
  // returns 2. From the end position a forward skip returns 0, which is how the grid comes to
  // report the bottom.
  long skip(long n) override {
    long moved = 0;
    if (n > 0) {
      while (moved < n && !eof()) {
        go(recno() + 1);
        ++moved;
      }
    } else if (n < 0) {
      moved = MemoryGoods::skip(n);
    }
    return moved;
  }
};

TEST_F(BrowseGridTest, AReplacedSkipRoutineCanShowTheEndPositionAsARow) {
  GoodsWithAppendRow withAppendRow;
  for (int i = 1; i <= 3; ++i) withAppendRow.items.push_back({itemName(i), i});
  BrowseGrid g = goodsGridOver(withAppendRow);
  for (int i = 0; i < 3; ++i) g.down();
  g.forceStable();
  EXPECT_TRUE(withAppendRow.eof());
  EXPECT_EQ(g.rowPos(), 4);
  EXPECT_EQ(g.rowRecno(4), 4);
  // The end position is shown with the values read there, a blank name and code 0, unlike the
  // single row of an empty view.
  EXPECT_EQ(text(kFirstRow + 3, kLeft, 17), "          |     0");
  EXPECT_FALSE(g.empty());

  g.down();
  // Checked without stabilising, because hit marks are set by the movement itself; the following
  // up() clears this one.
  EXPECT_TRUE(g.hitBottom());
  g.up();
  g.forceStable();
  EXPECT_FALSE(g.hitBottom());
  EXPECT_EQ(withAppendRow.recno(), 3);
  EXPECT_EQ(highlightedRow(), 3);
}

TEST_F(BrowseGridTest, AnEmptyViewShowsOneBlankRowAtTheEndPosition) {
  makeGoods(0);
  BrowseGrid g = goodsGrid();
  g.forceStable();
  EXPECT_TRUE(g.empty());
  EXPECT_TRUE(goods.eof());
  // No values of the blank record past the end: an empty grid, like the rows below it.
  EXPECT_EQ(text(kFirstRow, kLeft, 20), text(kFirstRow + 1, kLeft, 20));
  // A code read past the end would print as 0, so a zero anywhere in the row would betray that the
  // blank record had been read.
  EXPECT_EQ(text(kFirstRow, kLeft, 40).find('0'), std::string::npos) << text(kFirstRow, kLeft, 40);
  g.down();
  EXPECT_TRUE(g.hitBottom());
  g.up();
  EXPECT_TRUE(g.hitTop());
  EXPECT_TRUE(goods.eof());
}

TEST_F(BrowseGridTest, MovementsReadAtMostAFewPagesWhateverTheTableSize) {
  makeGoods(400);
  BrowseGrid g = goodsGrid();
  g.forceStable();

  struct Step {
    const char* name;
    void (BrowseGrid::*move)();
  };
  // The steps run in sequence on one grid: paging up and moving up start from the last record, and
  // the closing goTop explains the final check for record 1.
  const Step steps[] = {{"down", &BrowseGrid::down},         {"page down", &BrowseGrid::pageDown},
                        {"last record", &BrowseGrid::goBottom}, {"page up", &BrowseGrid::pageUp},
                        {"up", &BrowseGrid::up},             {"first record", &BrowseGrid::goTop}};
  for (const Step& step : steps) {
    // Reset per step so that each movement is measured alone, drawing included. The limit is 48
    // records against 400 in the table, so a movement that walked the whole table would fail.
    goods.rowsSkipped = 0;
    (g.*step.move)();
    g.forceStable();
    EXPECT_LE(goods.rowsSkipped, 4 * kRows) << step.name;
  }
  EXPECT_EQ(goods.recno(), 1);
}

// Six columns ten wide in a grid 34 wide: three fit at a time.
class ColumnScrollTest : public BrowseGridTest {
 protected:
  // Three columns and two separators need 32 cells; a fourth column would need 43.
  static constexpr int kNarrowRight = kLeft + 33;
  BrowseGrid sixColumns() {
    BrowseGrid g(kTop, kLeft, kBottom, kNarrowRight, goods);
    for (int i = 1; i <= 6; ++i) {
      GridColumn c;
      c.heading = "C" + std::to_string(i);
      // `i` is captured by value because the function runs long after the loop has ended. The
      // digit arithmetic holds for single-digit column numbers.
      c.value = [i] { return core::Value(std::string(10, static_cast<char>('0' + i))); };
      g.addColumn(c);
    }
    g.setColSep("|");
    return g;
  }
};

TEST_F(ColumnScrollTest, ColumnMovementsScrollTheColumnsAndKeepTheCurrentOneShown) {
  makeGoods(3);
  BrowseGrid g = sixColumns();
  g.forceStable();
  struct Step {
    const char* name;
    void (BrowseGrid::*move)();
    int colPos, leftVisible, rightVisible;
    const char* headings;
  };
  // Each line starts from the state the previous one left. Panning moves the current column only
  // when it would scroll out of sight: the first pan left shows 2 to 4 and keeps column 4, the
  // second shows 1 to 3 and pulls it back to 3.
  const Step steps[] = {
      {"right", &BrowseGrid::right, 2, 1, 3, "C1        |C2        |C3"},
      {"right", &BrowseGrid::right, 3, 1, 3, "C1        |C2        |C3"},
      {"right past the edge", &BrowseGrid::right, 4, 2, 4, "C2        |C3        |C4"},
      {"home", &BrowseGrid::home, 2, 2, 4, "C2        |C3        |C4"},
      {"end", &BrowseGrid::end, 4, 2, 4, "C2        |C3        |C4"},
      {"pan right", &BrowseGrid::panRight, 4, 3, 5, "C3        |C4        |C5"},
      {"pan left", &BrowseGrid::panLeft, 4, 2, 4, "C2        |C3        |C4"},
      {"pan left", &BrowseGrid::panLeft, 3, 1, 3, "C1        |C2        |C3"},
      {"last column", &BrowseGrid::panEnd, 6, 4, 6, "C4        |C5        |C6"},
      {"left", &BrowseGrid::left, 5, 4, 6, "C4        |C5        |C6"},
      {"first column", &BrowseGrid::panHome, 1, 1, 3, "C1        |C2        |C3"},
  };
  for (const Step& s : steps) {
    (g.*s.move)();
    g.forceStable();
    EXPECT_EQ(g.colPos(), s.colPos) << s.name;
    EXPECT_EQ(g.leftVisible(), s.leftVisible) << s.name;
    EXPECT_EQ(g.rightVisible(), s.rightVisible) << s.name;
    EXPECT_EQ(text(kTop, kLeft, 34), core::padRight(s.headings, 34)) << s.name;
    EXPECT_EQ(attrAt(g.cellRow(), g.cellCol()), attr("n/w")) << s.name;
  }
}

TEST_F(ColumnScrollTest, FrozenColumnsStayWhileTheOthersScroll) {
  makeGoods(3);
  BrowseGrid g = sixColumns();
  g.setFreeze(1);
  // Column 1 holds its place, leaving room for two scrolling columns, so showing column 6 brings 5
  // and 6 in beside it.
  g.setColPos(6);
  g.forceStable();
  EXPECT_EQ(text(kTop, kLeft, 34), core::padRight("C1        |C5        |C6", 34));
  g.panHome();
  g.forceStable();
  EXPECT_EQ(text(kTop, kLeft, 34), core::padRight("C1        |C2        |C3", 34));
}

TEST_F(ColumnScrollTest, SwappedColumnsKeepTheirValues) {
  makeGoods(3);
  BrowseGrid g = sixColumns();
  g.forceStable();
  g.swapColumns(1, 2);
  g.forceStable();
  EXPECT_EQ(text(kTop, kLeft, 24), "C2        |C1        |C3");
  // 24 cells hold two full columns with their separators and the first two characters of the
  // third.
  EXPECT_EQ(text(kFirstRow, kLeft, 24), "2222222222|1111111111|33");
  EXPECT_EQ(g.column(1).heading, "C2");
}

TEST_F(BrowseGridTest, HitTestNamesTheDataCellUnderAScreenPosition) {
  makeGoods(5);
  BrowseGrid g = goodsGrid();
  g.forceStable();
  struct Case {
    int row, col;
    std::optional<GridHit> hit;
  };
  // Row 12 counts as a hit although there are just five records: hitTest answers from the layout
  // alone, and it is moveTo that refuses a row without a record.
  const Case cases[] = {
      {kFirstRow, kLeft, GridHit{1, 1}},          {kFirstRow + 4, kLeft + 9, GridHit{5, 1}},
      {kFirstRow + 2, kLeft + 11, GridHit{3, 2}}, {kFirstRow + 11, kLeft + 16, GridHit{12, 2}},
      {kFirstRow, kLeft + 10, std::nullopt},       // the column separator
      {kTop, kLeft, std::nullopt},                 // the headings
      {kFirstRow, kLeft + 17, std::nullopt},       // right of the last column
      {kBottom + 1, kLeft, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto hit = g.hitTest(c.row, c.col);
    // ASSERT leaves the test on a mismatch, so the expected hit is not dereferenced below when it
    // is empty.
    ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.row << "," << c.col;
    if (hit) {
      EXPECT_EQ(hit->row, c.hit->row) << c.row << "," << c.col;
      EXPECT_EQ(hit->column, c.hit->column) << c.row << "," << c.col;
    }
  }
  EXPECT_FALSE(g.moveTo(8, 1)) << "a blank row holds no record";
  EXPECT_TRUE(g.moveTo(4, 2));
  g.forceStable();
  EXPECT_EQ(goods.recno(), 4);
  EXPECT_EQ(attrAt(kFirstRow + 3, kLeft + 12), attr("n/w"));
}

}  // namespace
}  // namespace toolkit
