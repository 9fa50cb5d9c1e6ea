// The browse grid: a rectangle of the screen showing the records of a data source
// (grid_source.h), one record per row, with a heading line, separators, a current row and a
// current column (the highlighted cell). The table browse grid (views/table_browse.h)
// and the raw data grid rest on it.
//
// Invariants:
// - Outside a call of its own the grid leaves the record pointer of its source on the
//   highlighted record.
// - It keeps the record numbers of the rows it shows and never counts or scans the records:
//   every movement skips through the view from the current record, a page at most.
// - It draws only what changed: moving the highlight by one row redraws two rows, one row up
//   or down past the edge scrolls the rows and draws the new one; refreshAll re-reads every
//   shown row from the table, so other stations' changes appear.
//
// Movements act at once on the record pointer; drawing is deferred to stabilize(), which does
// one step (one row) per call so that a caller can stop as soon as a key arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "toolkit/grid_source.h"

namespace toolkit {

// One column: its heading and how to get its value from the current record. (The columns of
// a table's fields: views/field_column.h.)
struct GridColumn {
  std::string heading;                 // code page 850; may be empty
  std::function<core::Value()> value;  // reads the current record of the grid's source
  std::string picture;                 // empty: the value in its natural form
  std::string footing;                 // empty: none
  int width = 0;                       // 0: the wider of the heading and the shown value
};

// Where a screen cell falls in the grid.
struct GridHit {
  int row = 0;     // data row, 1-based
  int column = 0;  // column number, 1-based
};

class BrowseGrid {
 public:
  // The grid works on `source`, which must outlive it, and selects it whenever it touches the
  // data. Colours come from the colour setting current at construction.
  BrowseGrid(int top, int left, int bottom, int right, GridSource& source);

  // Columns, numbered from 1.
  void addColumn(GridColumn column);
  void insertColumn(int position, GridColumn column);
  void setColumn(int position, GridColumn column);
  const GridColumn& column(int position) const;
  int columnCount() const;
  void swapColumns(int a, int b);  // the rows keep their values: no re-read

  // Appearance. A separator line is drawn when its string is not empty; the footing lines only
  // when some column has a footing.
  void setHeadSep(std::string sep);
  void setColSep(std::string sep);
  void setFootSep(std::string sep);
  // Standard (entry 0) and highlight (entry 1) colours of a colour setting; without a
  // highlight entry the highlight is the standard colour in reverse.
  void setColors(std::string_view setting);
  std::uint8_t standardAttr() const;
  std::uint8_t highlightAttr() const;

  // Another source (which must outlive the grid); every row is read again.
  void setSource(GridSource& source);
  GridSource& source() const;

  // Geometry and state. Rows and columns are numbered from 1.
  int top() const;
  int left() const;
  int bottom() const;
  int right() const;
  int rowCount() const;      // data rows
  int rowPos() const;        // current data row
  void setRowPos(int row);   // the row the current record is placed on at the next refreshAll
  int colPos() const;
  void setColPos(int column);  // scrolls the columns to show it
  int leftVisible() const;   // first scrolling column shown
  int rightVisible() const;  // last column shown
  void setFreeze(int columns);  // the first `columns` columns never scroll away
  bool hitTop() const;
  bool hitBottom() const;
  void setHitTop(bool on);
  void setHitBottom(bool on);
  bool stable() const;
  // The view has no record: the only row is the end position (known once positioned).
  bool empty() const;
  // Record number shown on a data row; 0 for a blank row (meaningful once stable).
  long rowRecno(int row) const;

  // Vertical movements (clear both hit marks first; set one when nothing could move).
  void up();
  void down();
  void pageUp();
  void pageDown();
  void goTop();
  void goBottom();
  // Horizontal movements.
  void left();
  void right();
  void home();      // first column shown
  void end();       // last column shown
  void panLeft();   // scroll the columns by one
  void panRight();
  void panHome();   // first column of the grid
  void panEnd();    // last column of the grid
  // Highlight to a shown cell; false (nothing moves) when the row holds no record.
  bool moveTo(int row, int column);

  // One step of drawing: positioning, the heading lines, or one row. Answers whether the grid
  // is now stable (nothing left to draw).
  bool stabilize();
  void forceStable();
  void refreshAll();      // re-read every row at the next stabilisation (headings redrawn)
  void refreshCurrent();  // re-read the current row
  void invalidate();      // redraw everything from what was read
  void hilite();          // draw the current cell in the highlight colour now
  void highlightCurrentRow();  // draw the whole current row in the highlight colour now

  // Mouse: the data cell under a screen position.
  std::optional<GridHit> hitTest(int screenRow, int screenCol) const;
  // Screen position and width of the current cell (once stable).
  int cellRow() const;
  int cellCol() const;
  int cellWidth() const;

 private:
  struct Row {
    long recno = 0;     // 0: blank row
    bool atEnd = false; // the end position (a skip routine may show it, as an append row)
    std::vector<std::string> cells;  // formatted values, one per column
    bool dirty = true;
    bool reread = false;
  };
  struct ColumnLayout {
    int column = 0;  // 0-based
    int x = 0;       // screen column
    int width = 0;
  };

  bool hasHeadings() const;
  bool hasFootings() const;
  int dataTop() const;
  void select() const;
  void clearHits();
  void ensurePositioned();
  Row readRow();
  bool sameRecord(const Row& row) const;
  void goRow(const Row& row) const;
  void settleOnVisible();
  void position();
  void ensureLayout();
  int measure(int column) const;
  std::vector<ColumnLayout> placeFrom(int first) const;
  void scrollToShow(int column);
  void relayout();
  int layoutIndexOf(int column) const;
  void moveRows(long delta);
  void scrollRows(int lines);
  void markAllDirty();
  std::string lineOf(const std::vector<std::string>& texts, std::string_view gap) const;
  std::string shownCell(const Row& row, const ColumnLayout& shown) const;
  std::vector<std::string> rowTexts(const Row& row) const;
  void drawHeadings();
  void drawRow(int index);
  void drawCurrentCell(std::uint8_t attr);

  int top_, left_, bottom_, right_;
  std::vector<GridColumn> columns_;
  std::vector<int> widths_;     // resolved widths, 0 until measured
  std::vector<bool> numeric_;   // right-aligned columns (their last value was a number)
  std::vector<ColumnLayout> shown_;
  std::string headSep_, colSep_, footSep_;
  std::uint8_t stdAttr_ = 0x07, hiAttr_ = 0x70;
  GridSource* source_;  // never null

  std::vector<Row> rows_;
  int cur_ = 0;  // current data row, 0-based
  int colPos_ = 1;
  int leftVisible_ = 1;
  int freeze_ = 0;
  bool hitTop_ = false, hitBottom_ = false;
  bool needPosition_ = true;
  bool needLayout_ = true;
  bool headingsDirty_ = true;
};

}  // namespace toolkit
