/*
 * Shows a window of records from a GridSource as rows and columns, and moves a highlighted cell
 * through them. The rows are buffered as formatted text, and the source's pointer is kept on the
 * record of the highlighted row, because movements skip relative to it. Most changes only set
 * marks: the position is stale, the layout is stale, or headings or single rows need drawing.
 * stabilize() works these off one step a call, in that order, until stable() holds. Rows and
 * columns count from 1 for callers and from 0 inside, except leftVisible_ and colPos_, which count
 * from 1.
 */
#include "toolkit/browse_grid.h"

#include <algorithm>
#include <utility>

#include "core/color.h"
#include "core/cp850.h"
#include "core/picture.h"
#include "terminal/terminal.h"

namespace toolkit {

namespace {

terminal::Terminal& term() { return terminal::term(); }

// Swaps the two halves of the attribute, foreground and background: 0x1F becomes 0xF1.
std::uint8_t reversed(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr & 0x0F) << 4) | (attr >> 4));
}

std::string fit(std::string_view text, int width, bool rightAligned) {
  // A negative width must become 0 before the cast, which would turn it into a huge size.
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  return rightAligned ? core::padLeft(text, w) : core::padRight(text, w);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and settings.

BrowseGrid::BrowseGrid(int top, int left, int bottom, int right, GridSource& source)
    : top_(top), left_(left), bottom_(bottom), right_(right), source_(&source) {
  setColors(term().color());
}

void BrowseGrid::addColumn(GridColumn column) { insertColumn(columnCount() + 1, std::move(column)); }

// The position is clamped, so with three columns a position of 9 appends at index 3. columns_,
// widths_ and numeric_ run in parallel and must change together; a width of 0 means not measured
// yet. The buffered rows lack the new cell, hence the full refresh.
void BrowseGrid::insertColumn(int position, GridColumn column) {
  const int at = std::clamp(position, 1, columnCount() + 1) - 1;
  columns_.insert(columns_.begin() + at, std::move(column));
  widths_.insert(widths_.begin() + at, 0);
  numeric_.insert(numeric_.begin() + at, false);
  needLayout_ = true;
  refreshAll();
}

// A position out of range is ignored. The width goes back to 0 so that ensureLayout() measures the
// new column.
void BrowseGrid::setColumn(int position, GridColumn column) {
  if (position < 1 || position > columnCount()) return;
  columns_[position - 1] = std::move(column);
  widths_[position - 1] = 0;
  needLayout_ = true;
  refreshAll();
}

// Unlike the setters, this throws std::out_of_range for a position that does not exist.
const GridColumn& BrowseGrid::column(int position) const { return columns_.at(position - 1); }
int BrowseGrid::columnCount() const { return static_cast<int>(columns_.size()); }

// The buffered cells are swapped along with the columns, so the rows are drawn again without
// reading the source. Filler rows below the last record have no cells and are passed over.
void BrowseGrid::swapColumns(int a, int b) {
  if (a < 1 || b < 1 || a > columnCount() || b > columnCount() || a == b) return;
  const int i = a - 1, j = b - 1;
  std::swap(columns_[i], columns_[j]);
  std::swap(widths_[i], widths_[j]);
  const bool n = numeric_[i];
  numeric_[i] = numeric_[j];
  numeric_[j] = n;
  for (Row& row : rows_)
    if (static_cast<int>(row.cells.size()) == columnCount()) std::swap(row.cells[i], row.cells[j]);
  needLayout_ = true;
  invalidate();
}

// A separator that appears or goes changes dataTop() and rowCount(), so the rows must be placed
// anew, not just redrawn.
void BrowseGrid::setHeadSep(std::string sep) {
  headSep_ = std::move(sep);
  refreshAll();
}

// Its length shifts the columns sideways but leaves the number of rows alone, so the buffer stays
// good.
void BrowseGrid::setColSep(std::string sep) {
  colSep_ = std::move(sep);
  needLayout_ = true;
  invalidate();
}

void BrowseGrid::setFootSep(std::string sep) {
  footSep_ = std::move(sep);
  refreshAll();
}

// Entry 0 of the setting colors the rows and headings, entry 1 the highlight; without entry 1 the
// highlight is the standard color reversed.
void BrowseGrid::setColors(std::string_view setting) {
  auto& t = term();
  stdAttr_ = t.attrOf(core::colorEntry(setting, 0));
  const std::string_view hi = core::colorEntry(setting, 1);
  hiAttr_ = hi.empty() ? reversed(stdAttr_) : t.attrOf(hi);
  invalidate();
}

std::uint8_t BrowseGrid::standardAttr() const { return stdAttr_; }
std::uint8_t BrowseGrid::highlightAttr() const { return hiAttr_; }

// Only the address is kept, so the source must outlive its use by the grid.
void BrowseGrid::setSource(GridSource& source) {
  source_ = &source;
  refreshAll();
}

GridSource& BrowseGrid::source() const { return *source_; }

// ---------------------------------------------------------------------------------------------
// Geometry and state.

int BrowseGrid::top() const { return top_; }
int BrowseGrid::left() const { return left_; }
int BrowseGrid::bottom() const { return bottom_; }
int BrowseGrid::right() const { return right_; }

bool BrowseGrid::hasHeadings() const {
  return std::any_of(columns_.begin(), columns_.end(), [](const GridColumn& c) { return !c.heading.empty(); });
}

bool BrowseGrid::hasFootings() const {
  return std::any_of(columns_.begin(), columns_.end(), [](const GridColumn& c) { return !c.footing.empty(); });
}

// The head separator takes its line even when no column has a heading. With top_ 2, headings and a
// separator, the rows start at 4.
int BrowseGrid::dataTop() const { return top_ + (hasHeadings() ? 1 : 0) + (headSep_.empty() ? 0 : 1); }

// The foot separator counts only when there are footings. With dataTop() 2, bottom_ 24, footings
// and their separator, 24 - 2 + 1 - 2 gives 21 rows. A grid too low for its headings still has one
// row.
int BrowseGrid::rowCount() const {
  const int foot = hasFootings() ? 1 + (footSep_.empty() ? 0 : 1) : 0;
  return std::max(1, bottom_ - dataTop() + 1 - foot);
}

int BrowseGrid::rowPos() const { return cur_ + 1; }

// Does not change the record: the next position() puts the current one on this row, if the view
// has enough records around it.
void BrowseGrid::setRowPos(int row) {
  cur_ = std::clamp(row, 1, rowCount()) - 1;
  refreshAll();
}

int BrowseGrid::colPos() const { return colPos_; }

// Marking the row draws it whole again, which wipes the old highlight and sets the new one. The
// headings and other rows are redrawn only if the columns scrolled.
void BrowseGrid::setColPos(int column) {
  if (columns_.empty()) return;
  column = std::clamp(column, 1, columnCount());
  ensurePositioned();
  ensureLayout();
  // Taken after ensureLayout(), which may itself clamp leftVisible_; taken earlier it would show a
  // scroll that was not made here.
  const int oldLeft = leftVisible_;
  if (!rows_.empty()) rows_[cur_].dirty = true;
  colPos_ = column;
  scrollToShow(column);
  if (leftVisible_ != oldLeft) relayout();
}

int BrowseGrid::leftVisible() const { return leftVisible_; }

int BrowseGrid::rightVisible() const {
  return shown_.empty() ? leftVisible_ : shown_.back().column + 1;
}


void BrowseGrid::setFreeze(int columns) {
  freeze_ = std::clamp(columns, 0, columnCount());
  // The scrolling part starts after the frozen columns, so leftVisible_ may not fall below freeze_
  // + 1.
  leftVisible_ = std::max(leftVisible_, freeze_ + 1);
  relayout();
}

bool BrowseGrid::hitTop() const { return hitTop_; }
bool BrowseGrid::hitBottom() const { return hitBottom_; }
void BrowseGrid::setHitTop(bool on) { hitTop_ = on; }
void BrowseGrid::setHitBottom(bool on) { hitBottom_ = on; }

bool BrowseGrid::stable() const {
  if (needPosition_ || needLayout_ || headingsDirty_) return false;
  return std::none_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.dirty; });
}

// True when the end position stands on the first row and is current, which is how position()
// leaves a view without records.
bool BrowseGrid::empty() const { return !rows_.empty() && cur_ == 0 && rows_[0].atEnd; }

long BrowseGrid::rowRecno(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return 0;
  return rows_[row - 1].recno;
}

// ---------------------------------------------------------------------------------------------
// Reading the view.

void BrowseGrid::select() const {
  source_->select();
}

// moveRows(), goTop() and goBottom() begin with this, so after them a hit tells of that movement
// and not an earlier one.
void BrowseGrid::clearHits() { hitTop_ = hitBottom_ = false; }

void BrowseGrid::ensurePositioned() {
  if (needPosition_) position();
}

// Reads at the source's pointer, so the caller must have placed it. numeric_ follows the value
// read last in each column and decides the alignment of its cells, heading and footing.
BrowseGrid::Row BrowseGrid::readRow() {
  Row row;
  row.atEnd = source_->eof();
  row.recno = source_->recno();
  row.cells.resize(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const core::Value v = columns_[i].value ? columns_[i].value() : core::Value();
    numeric_[i] = v.isNumeric();
    row.cells[i] = columns_[i].picture.empty() ? v.natural() : core::transform(v, columns_[i].picture);
  }
  return row;
}

// An end row matches only when the source is at its end too, whatever the record number; a row
// with record number 0 matches nothing.
bool BrowseGrid::sameRecord(const Row& row) const {
  return row.recno != 0 && (row.atEnd ? source_->eof() : !source_->eof() && source_->recno() == row.recno);
}

void BrowseGrid::goRow(const Row& row) const {
  if (row.atEnd) source_->goEnd();
  else source_->go(row.recno);
}

// Leaves the pointer on the current record when the view still shows it, else on the next
// record of the view, or the last one when none follows (the end position when it is empty).
void BrowseGrid::settleOnVisible() {
  // A step forward and back returns to the same record only if the view holds it. With the pointer
  // on 7 and only 5 and 9 in the view, the steps reach 9 and then 5, so the pointer is put on 9.
  const long record = source_->recno();
  const bool atEnd = source_->eof();
  if (source_->skip(1) == 0) return;
  const long next = source_->recno();
  if (source_->skip(-1) != 0 && source_->recno() == record && source_->eof() == atEnd) return;
  source_->go(next);
}

// Fills the rows around the current record: rows below it first, then as many above as keep
// it on its row (or fill the window's bottom), fewer at the beginning of the view.
void BrowseGrid::position() {
  select();
  const int n = rowCount();
  // cur_ may lie past the window if headings or footings came in since the last placing.
  const int preferred = std::clamp(cur_, 0, n - 1);
  settleOnVisible();
  Row current = readRow();
  std::vector<Row> below;
  while (static_cast<int>(below.size()) < n - 1 && source_->skip(1) != 0) below.push_back(readRow());
  // In a window of 10 rows with cur_ at 4, nine records below ask for 4 above. With only three
  // below, 10 - 1 - 3 asks for 6, so the window is filled and the record moves down to index 6.
  const int wantAbove = std::max(preferred, n - 1 - static_cast<int>(below.size()));
  std::vector<Row> above;
  if (wantAbove > 0) {
    // Reading the rows below moved the pointer; the way up must start from the current record.
    goRow(current);
    while (static_cast<int>(above.size()) < wantAbove && source_->skip(-1) != 0) above.push_back(readRow());
  }
  // The rows above were gathered nearest first, so they go in reversed.
  rows_.assign(above.rbegin(), above.rend());
  cur_ = static_cast<int>(rows_.size());
  rows_.push_back(current);
  for (Row& row : below)
    if (static_cast<int>(rows_.size()) < n) rows_.push_back(std::move(row));
  // A short view is filled up with blank rows, so rows_ has exactly rowCount() entries and cur_ is
  // a valid index.
  rows_.resize(n);
  // Back to the current record: moveRows() and moveTo() count their skips from it.
  goRow(current);
  needPosition_ = false;
  markAllDirty();
}

// ---------------------------------------------------------------------------------------------
// Columns on screen.

void BrowseGrid::ensureLayout() {
  if (!needLayout_) return;
  for (int i = 0; i < columnCount(); ++i)
    if (widths_[i] <= 0) widths_[i] = measure(i);
  // The minimum keeps the lower bound from passing the upper one when all columns are frozen;
  // std::clamp needs them in order.
  leftVisible_ = std::clamp(leftVisible_, std::min(freeze_ + 1, columnCount()), std::max(columnCount(), 1));
  shown_ = placeFrom(leftVisible_);
  needLayout_ = false;
}

// A width set on the column wins. Otherwise the longer of the heading and the current row's cell
// counts: a heading of 4 and a cell of 10 give 10, capped at the grid's width.
int BrowseGrid::measure(int column) const {
  const GridColumn& c = columns_[column];
  int w = c.width;
  if (w <= 0) {
    w = static_cast<int>(c.heading.size());
    if (!rows_.empty() && static_cast<int>(rows_[cur_].cells.size()) > column)
      w = std::max(w, static_cast<int>(rows_[cur_].cells[column].size()));
  }
  return std::clamp(w, 1, right_ - left_ + 1);
}

// The columns shown when `first` is the first scrolling column: the frozen ones, then as many
// as fit whole (the very first one is cut to the grid's width).
std::vector<BrowseGrid::ColumnLayout> BrowseGrid::placeFrom(int first) const {
  std::vector<ColumnLayout> shown;
  const int sep = static_cast<int>(colSep_.size());
  int x = left_;
  // Takes a column only if it fits whole. From 0 to 19 with a separator of 1 and widths of 8,
  // columns start at 0 and 9; a third would start at 18 and end at 25, so it is refused.
  auto place = [&](int c) {
    const int at = shown.empty() ? x : x + sep;
    int w = widths_[c];
    if (at + w - 1 > right_) {
      if (!shown.empty() || at > right_) return false;
      w = right_ - at + 1;
    }
    shown.push_back(ColumnLayout{c, at, w});
    x = at + w;
    return true;
  };
  for (int c = 0; c < freeze_; ++c)
    if (!place(c)) return shown;
  // Starting no earlier than freeze_ keeps a frozen column from being placed twice.
  for (int c = std::max(first - 1, freeze_); c < columnCount(); ++c)
    if (!place(c)) break;
  return shown;
}

// Needs measured widths, so ensureLayout() comes first. To the left the column becomes the first
// scrolling one; to the right the view advances only as far as needed. If three equal columns fit,
// going from 1 to column 4 stops with 2 to 4 shown. The loop ends at the latest when the column
// itself comes first.
void BrowseGrid::scrollToShow(int column) {
  if (column <= freeze_) return;
  if (column < leftVisible_) {
    leftVisible_ = column;
    return;
  }
  while (leftVisible_ < column) {
    const auto shown = placeFrom(leftVisible_);
    if (!shown.empty() && shown.back().column + 1 >= column) break;
    ++leftVisible_;
  }
}

void BrowseGrid::relayout() {
  needLayout_ = true;
  invalidate();
}

int BrowseGrid::layoutIndexOf(int column) const {
  for (std::size_t k = 0; k < shown_.size(); ++k)
    if (shown_[k].column == column) return static_cast<int>(k);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Vertical movements.

// Moves the highlight by `delta` rows of the view. When the record reached is the one the
// buffer shows there, only two rows are drawn again; one row past either edge scrolls; any
// other case (a page away, or the view changed under the rows) places the rows anew.
void BrowseGrid::moveRows(long delta) {
  clearHits();
  ensurePositioned();
  select();
  // The source may move fewer rows than asked; what follows uses the distance really covered.
  const long moved = source_->skip(delta);
  if (moved == 0) {
    (delta > 0 ? hitBottom_ : hitTop_) = true;
    // The failed skip may have left the pointer elsewhere, so it goes back to the current row.
    goRow(rows_[cur_]);
    return;
  }
  const int n = rowCount();
  const long target = cur_ + moved;
  // A short page can end here too: from row 3 of 10 with four records left, a page down moves 4
  // and lands on row 7, already in the buffer.
  if (target >= 0 && target < n && sameRecord(rows_[target])) {
    rows_[cur_].dirty = true;
    cur_ = static_cast<int>(target);
    rows_[cur_] = readRow();
    return;
  }
  if ((target == -1 || target == n) && (moved == 1 || moved == -1)) {
    scrollRows(static_cast<int>(moved));
    // Overwrites the row that scrollRows() turned over from the opposite edge.
    rows_[cur_] = readRow();
    return;
  }
  // A single step takes the highlight along to its new row; after a page cur_ stays, so position()
  // keeps the highlight at the same height where it can.
  if (std::labs(moved) == 1) cur_ = static_cast<int>(std::clamp<long>(target, 0, n - 1));
  needPosition_ = true;
}

// Scrolls the rows (and the screen under them) by one row: up for 1, down for -1. The row
// that was current keeps its place on screen and is drawn again without the highlight.
void BrowseGrid::scrollRows(int lines) {
  const int n = rowCount();
  // Marked before the rotation, so that the mark travels with the row to its new index. cur_
  // itself does not change.
  rows_[cur_].dirty = true;
  if (lines > 0) std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
  else std::rotate(rows_.rbegin(), rows_.rbegin() + 1, rows_.rend());
  const int top = dataTop();
  // The screen must shift exactly as the buffer did, because the rows not marked are not drawn
  // again.
  term().scroll(terminal::Rect{top, left_, top + n - 1, right_}, lines);
}

void BrowseGrid::up() { moveRows(-1); }
void BrowseGrid::down() { moveRows(1); }
void BrowseGrid::pageUp() { moveRows(-rowCount()); }
void BrowseGrid::pageDown() { moveRows(rowCount()); }

void BrowseGrid::goTop() {
  clearHits();
  select();
  source_->goTop();
  cur_ = 0;
  needPosition_ = true;
}

void BrowseGrid::goBottom() {
  clearHits();
  select();
  source_->goBottom();
  // Asks position() for the last record on the bottom row, with the rows above it filled in; a
  // view shorter than the window ends higher up.
  cur_ = rowCount() - 1;
  needPosition_ = true;
}

// Answers false for a row that holds no record, such as a filler row. A column out of range, such
// as 0, leaves the column as it is.
bool BrowseGrid::moveTo(int row, int column) {
  ensurePositioned();
  if (row < 1 || row > static_cast<int>(rows_.size()) || rows_[row - 1].recno == 0) return false;
  if (row - 1 != cur_) {
    clearHits();
    select();
    const long delta = row - 1 - cur_;
    const long moved = source_->skip(delta);
    // Both tests are needed: the skip may fall short, or reach a different record because the view
    // changed since the rows were read. Then the rows are placed anew around the record reached.
    if (moved == delta && sameRecord(rows_[row - 1])) {
      rows_[cur_].dirty = true;
      cur_ = row - 1;
      rows_[cur_] = readRow();
    } else {
      cur_ = std::clamp(cur_ + static_cast<int>(moved), 0, rowCount() - 1);
      needPosition_ = true;
    }
  }
  if (column >= 1 && column <= columnCount()) setColPos(column);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Horizontal movements.

void BrowseGrid::left() {
  if (colPos_ > 1) setColPos(colPos_ - 1);
}

void BrowseGrid::right() {
  if (colPos_ < columnCount()) setColPos(colPos_ + 1);
}

// Goes to the first column on screen, which is a frozen one if there are any; panHome() goes to
// column 1 of the grid.
void BrowseGrid::home() {
  ensurePositioned();
  ensureLayout();
  if (!shown_.empty()) setColPos(shown_.front().column + 1);
}

void BrowseGrid::end() {
  ensurePositioned();
  ensureLayout();
  if (!shown_.empty()) setColPos(shown_.back().column + 1);
}

// Moves the view by one column and leaves the highlight on its column unless that one falls off
// the right edge. Frozen columns stay on screen, so a highlight there is not moved.
void BrowseGrid::panLeft() {
  ensurePositioned();
  ensureLayout();
  if (leftVisible_ <= freeze_ + 1) return;
  --leftVisible_;
  relayout();
  // rightVisible() reads shown_, so the new layout must be made before the comparison.
  ensureLayout();
  if (colPos_ > freeze_ && colPos_ > rightVisible()) colPos_ = rightVisible();
}

void BrowseGrid::panRight() {
  ensurePositioned();
  ensureLayout();
  // Stops once the last column is shown, so the view does not run on into blank space.
  if (rightVisible() >= columnCount()) return;
  ++leftVisible_;
  relayout();
  ensureLayout();
  if (colPos_ > freeze_ && colPos_ < leftVisible_) colPos_ = leftVisible_;
}

void BrowseGrid::panHome() {
  ensurePositioned();
  leftVisible_ = freeze_ + 1;
  colPos_ = 1;
  relayout();
}

void BrowseGrid::panEnd() { setColPos(columnCount()); }

// ---------------------------------------------------------------------------------------------
// Drawing.

bool BrowseGrid::stabilize() {
  if (needPosition_) {
    position();
    return false;
  }
  ensureLayout();
  if (headingsDirty_) {
    drawHeadings();
    headingsDirty_ = false;
    return stable();
  }
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    Row& row = rows_[i];
    if (!row.dirty) continue;
    if (row.reread) {
      select();
      source_->skip(0);
      row = readRow();
    }
    drawRow(i);
    row.dirty = false;
    break;
  }
  return stable();
}

void BrowseGrid::forceStable() {
  while (!stabilize()) {
  }
}

// Has the source read again, while invalidate() only draws the buffer again. The rows need no mark
// here, since position() marks them all.
void BrowseGrid::refreshAll() {
  needPosition_ = true;
  headingsDirty_ = true;
}

// Only sets marks; stabilize() does the reading and drawing. Before the first placing there is no
// row to mark.
void BrowseGrid::refreshCurrent() {
  if (rows_.empty()) return;
  rows_[cur_].reread = true;
  rows_[cur_].dirty = true;
}

void BrowseGrid::invalidate() {
  headingsDirty_ = true;
  markAllDirty();
}

void BrowseGrid::markAllDirty() {
  for (Row& row : rows_) row.dirty = true;
}

// A line as wide as the grid: texts[k] in the k-th shown column, `gap` between columns, blanks
// after the last one.
std::string BrowseGrid::lineOf(const std::vector<std::string>& texts, std::string_view gap) const {
  std::string line(static_cast<std::size_t>(std::max(right_ - left_ + 1, 0)), ' ');
  // Cuts off whatever falls outside the grid, so a long separator cannot write past the line.
  auto put = [&](int x, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const int at = x - left_ + static_cast<int>(i);
      if (at >= 0 && at < static_cast<int>(line.size())) line[at] = s[i];
    }
  };
  for (std::size_t k = 0; k < shown_.size(); ++k) {
    if (k > 0) put(shown_[k - 1].x + shown_[k - 1].width, gap);
    put(shown_[k].x, texts[k]);
  }
  return line;
}

std::string BrowseGrid::shownCell(const Row& row, const ColumnLayout& s) const {
  // An empty view shows the end position as a blank row: the blank record's values (zeros for
  // numbers) are no data. A skip routine that shows it below records (an append row) keeps them.
  const bool has = row.recno != 0 && !(row.atEnd && empty()) && s.column < static_cast<int>(row.cells.size());
  // A blank cell is still padded to its column's width, so the highlight covers it whole.
  return fit(has ? std::string_view(row.cells[s.column]) : std::string_view(), s.width, numeric_[s.column]);
}

std::vector<std::string> BrowseGrid::rowTexts(const Row& row) const {
  std::vector<std::string> texts;
  for (const ColumnLayout& s : shown_) texts.push_back(shownCell(row, s));
  return texts;
}

void BrowseGrid::drawHeadings() {
  auto& t = term();
  int y = top_;
  auto texts = [&](auto pick) {
    std::vector<std::string> v;
    for (const ColumnLayout& s : shown_) v.push_back(fit(pick(columns_[s.column]), s.width, numeric_[s.column]));
    return v;
  };
  // The separator's last character runs under the columns, and its characters from the first on
  // fill the gap. With "=+=", a column separator of length 3 and widths 3 and 2, the line is
  // "====+===". An empty separator has no last character, so callers test for that first.
  auto sepLine = [&](const std::string& sep) {
    std::vector<std::string> v;
    for (const ColumnLayout& s : shown_) v.emplace_back(static_cast<std::size_t>(s.width), sep.back());
    std::string gap(colSep_.size(), sep.back());
    for (std::size_t i = 0; i < gap.size() && i < sep.size(); ++i) gap[i] = sep[i];
    return lineOf(v, gap);
  };
  if (hasHeadings()) {
    t.writeAt(y++, left_, lineOf(texts([](const GridColumn& c) { return c.heading; }), colSep_), stdAttr_);
  }
  if (!headSep_.empty()) t.writeAt(y++, left_, sepLine(headSep_), stdAttr_);
  if (!hasFootings()) return;
  // Footings are drawn from the bottom up: the texts on bottom_, the separator on the line above.
  y = bottom_;
  t.writeAt(y--, left_, lineOf(texts([](const GridColumn& c) { return c.footing; }), colSep_), stdAttr_);
  if (!footSep_.empty()) t.writeAt(y, left_, sepLine(footSep_), stdAttr_);
}

void BrowseGrid::drawRow(int index) {
  const int y = dataTop() + index;
  term().writeAt(y, left_, lineOf(rowTexts(rows_[index]), colSep_), stdAttr_);
  // The line was written in the standard color, so the highlighted cell has to be put over it
  // afterwards.
  if (index == cur_) hilite();
}

void BrowseGrid::drawCurrentCell(std::uint8_t attr) {
  // While the layout is stale, shown_ still has the old places and the cell would land in the
  // wrong spot.
  if (rows_.empty() || needLayout_) return;
  const int k = layoutIndexOf(colPos_ - 1);
  if (k < 0) return;
  term().writeAt(dataTop() + cur_, shown_[k].x, shownCell(rows_[cur_], shown_[k]), attr);
}

void BrowseGrid::hilite() { drawCurrentCell(hiAttr_); }

// Lasts only until the row is next drawn, which brings back the highlight of a single cell.
void BrowseGrid::highlightCurrentRow() {
  if (rows_.empty() || needLayout_) return;
  term().writeAt(dataTop() + cur_, left_, lineOf(rowTexts(rows_[cur_]), colSep_), hiAttr_);
}

// ---------------------------------------------------------------------------------------------
// Mouse and cell position.

std::optional<GridHit> BrowseGrid::hitTest(int screenRow, int screenCol) const {
  const int top = dataTop();
  if (screenRow < top || screenRow >= top + rowCount()) return std::nullopt;
  for (const ColumnLayout& s : shown_)
    if (screenCol >= s.x && screenCol < s.x + s.width) return GridHit{screenRow - top + 1, s.column + 1};
  return std::nullopt;
}

int BrowseGrid::cellRow() const { return dataTop() + cur_; }

// When the current column is not on screen, this falls back to the grid's left edge and
// cellWidth() answers 0.
int BrowseGrid::cellCol() const {
  const int k = layoutIndexOf(colPos_ - 1);
  return k < 0 ? left_ : shown_[k].x;
}

int BrowseGrid::cellWidth() const {
  const int k = layoutIndexOf(colPos_ - 1);
  return k < 0 ? 0 : shown_[k].width;
}

}  // namespace toolkit
