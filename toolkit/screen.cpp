/*
 * Gives the toolkit its basic screen calls, nearly all of them passed on to the one shared
 * terminal. Text goes out at the terminal's cursor in the given or current colour, and the writing
 * calls then flush it when no desktop is active. Calls that take a colour for one output resolve
 * it to an attribute and leave the current colour setting alone.
 */
#include "toolkit/screen.h"

#include "core/picture.h"
#include "terminal/terminal.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace toolkit {

namespace {

std::uint8_t attrOrCurrent(std::optional<std::string_view> color) {
  auto& t = terminal::term();
  return color ? t.attrOf(*color) : t.attr();
}

}  // namespace

void showOnPlainScreen() {
  // With a desktop active nothing is flushed here, so the output stays pending until something
  // else shows it.
  if (!kt().desktop) terminal::term().flush();
}

void KTSCROLL(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
              std::optional<int> right, std::optional<int> lines) {
  auto& t = terminal::term();
  // Missing edges stand for the whole grid: on 25 rows by 85 columns, bottom becomes 24 and right
  // 84, both inclusive.
  terminal::Rect r{top.value_or(0), left.value_or(0), bottom.value_or(t.rows() - 1), right.value_or(t.cols() - 1)};
  t.scroll(r, lines.value_or(0));
  showOnPlainScreen();
}

bool KTSETMODE(int rows, int columns) { return terminal::term().setGridSize(rows, columns); }

std::string KTSAVESCREEN(int top, int left, int bottom, int right) {
  return terminal::term().saveRegion({top, left, bottom, right});
}

// Puts the region back without flushing, so a caller that needs it visible at once must see to
// that.
void KTRESTSCREEN(int top, int left, int bottom, int right, std::string_view saved) {
  terminal::term().restoreRegion({top, left, bottom, right}, saved);
}

void KTQOUT(const std::vector<core::Value>& values) {
  // With no values or more than five nothing is written, not even the new line.
  if (values.empty() || values.size() > 5) return;
  auto& t = terminal::term();
  t.newLine();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Blanks go only between values, so three values get two.
    if (i > 0) t.write(" ");
    t.write(values[i].natural());
  }
  showOnPlainScreen();
}

// Continues on the current line, with no separator and no limit on the number of values.
void KTQQOUT(const std::vector<core::Value>& values) {
  auto& t = terminal::term();
  for (const auto& v : values) t.write(v.natural());
  showOnPlainScreen();
}

void KTDEVOUT(const core::Value& value, std::optional<std::string_view> color) {
  terminal::term().write(value.natural(), attrOrCurrent(color));
  showOnPlainScreen();
  KTMOUSEON();
}

// Works as KTDEVOUT does, but the picture shapes the text first.
void KTDEVOUTPI(const core::Value& value, std::string_view picture, std::optional<std::string_view> color) {
  terminal::term().write(core::transform(value, picture), attrOrCurrent(color));
  showOnPlainScreen();
  KTMOUSEON();
}

void KTDISPBOX(int top, int left, int bottom, int right, std::string_view frame,
               std::optional<std::string_view> color) {
  terminal::term().dispBox({top, left, bottom, right}, frame, attrOrCurrent(color));
  KTMOUSEON();
}

void KTDISPBOX(int top, int left, int bottom, int right, int frame, std::optional<std::string_view> color) {
  // Any frame number other than 2 selects "1".
  KTDISPBOX(top, left, bottom, right, frame == 2 ? "2" : "1", color);
}

std::string SETCOLOR(std::optional<std::string_view> setting) {
  auto& t = terminal::term();
  if (!setting) return t.color();
  return t.setColor(*setting);
}

// Takes its own position and colour, and leaves flushing to the caller.
void writeIn(int row, int col, std::string_view text, std::string_view color) {
  auto& t = terminal::term();
  t.writeAt(row, col, text, t.attrOf(color));
}

void SETPOS(int row, int col) { terminal::term().setCursor(row, col); }
int ROW() { return terminal::term().cursorRow(); }
int COL() { return terminal::term().cursorCol(); }

int SETCURSOR(std::optional<int> shape) {
  auto& t = terminal::term();
  // Read before the change, so a caller can keep the answer and pass it back later to restore the
  // shape.
  const int previous = t.cursorShape();
  if (shape) t.setCursorShape(*shape);
  return previous;
}

}  // namespace toolkit
