/*
 * Keeps the screen as a stack of windows, each holding its own cells, and feeds keys and mouse
 * events to the program. Output goes through Model::put into the topmost window covering a cell,
 * wherever the cursor stands, and marks the screen dirty. Showing is tied to reading: the read
 * calls first run pending repaints, then pump() presents a dirty screen and sorts one backend
 * event into the key queue or the mouse queue. Drawing alone therefore shows nothing until the
 * next read that pumps, or flush(). Window 0 spans the grid and is never closed.
 */
#include "terminal/terminal.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>
#include <stdexcept>

#include "core/clock.h"
#include "core/color.h"

namespace terminal {

namespace {

// Limits each side in setGridSize, so the main window holds at most 1000 * 1000 cells.
constexpr int kMaxGrid = 1000;
// Below this interval a read that does not wait leaves the screen as it was last shown, so a
// long loop polling for Esc does not redraw on every record.
constexpr double kPollPresentInterval = 0.05;

// Clockwise from the top left corner: corner, top, corner, right, corner, bottom, corner, left.
// dispBox indexes these bytes by position. With only eight of them and no ninth for filling, the
// inside of the box keeps its text.
constexpr char kSingleFrame[] = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
constexpr char kDoubleFrame[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// Holds its own copy of its client area, so whatever it covers survives in the windows below and
// reappears when it closes.
struct Window {
  std::string caption;
  Rect rect;
  std::vector<Cell> cells;  // client area, row by row
  std::vector<Decoration> decorations;
  // True from the start, so the first runRepaints after opening clears the decorations and calls
  // the repaint handler for the new window.
  bool repaint = true;

  int width() const { return rect.right - rect.left + 1; }
  // Takes grid coordinates, not window ones, and checks no bounds; callers test the rect first. In
  // a window at rows 3..6, columns 10..30 (width 21), cell (4, 12) is index 1 * 21 + 2 = 23.
  Cell& at(int row, int col) { return cells[(row - rect.top) * width() + (col - rect.left)]; }
  const Cell& at(int row, int col) const {
    return cells[(row - rect.top) * width() + (col - rect.left)];
  }
};

// Both ends of the rect are inclusive, hence the + 1. The rect must not be empty, or the cell
// count would be zero or wrap round.
Window makeWindow(std::string_view caption, const Rect& r, Cell fill) {
  Window w;
  w.caption = std::string(caption);
  w.rect = r;
  w.cells.assign(static_cast<std::size_t>(r.bottom - r.top + 1) * (r.right - r.left + 1), fill);
  return w;
}

// Edges are inclusive, so rectangles sharing a single row or column of cells do intersect.
bool intersects(const Rect& a, const Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

double now() { return core::clock().monotonicSeconds(); }

Terminal* gTerminal = nullptr;

}  // namespace

// State behind Terminal. Its rows and cols must match the rect of windows[0], because windowAt
// returns 0 for a grid cell without testing that rect.
struct Terminal::Model {
  int rows = 25;
  int cols = 80;
  std::vector<Window> windows;
  std::string color;
  bool blink = true;
  int cursorRow = 0, cursorCol = 0, cursorShape = 1;
  std::deque<int> keys;
  int lastKey = 0;
  std::deque<InputEvent> mouseQueue;  // taken from the backend, not yet applied
  MouseState mouse;
  bool pointerShown = false;
  bool moveReporting = false;
  std::function<void(int)> repaintHandler;
  std::function<void()> hangUpHandler;
  int hangUpSignal = 0;
  bool repainting = false;
  std::string fontFace;
  int fontHeight = 0, fontWidth = 0;
  bool oem = false;
  // Starts true so that the first pump has a screen to present.
  bool dirty = true;
  // Minus infinity makes the time since the last present infinite, so even a first poll that does
  // not wait gets past the poll interval.
  double lastPresent = -std::numeric_limits<double>::infinity();
  std::string waitReason;

  Model() { windows.push_back(makeWindow("", Rect{0, 0, rows - 1, cols - 1}, Cell{})); }

  bool inGrid(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }

  // Searches from the top of the stack down, so the first hit is the window that shows. Index 0 is
  // the fallback for the rest of the grid, and -1 means off the grid.
  int windowAt(int row, int col) const {
    if (!inGrid(row, col)) return -1;
    for (int i = static_cast<int>(windows.size()) - 1; i > 0; --i)
      if (windows[i].rect.contains(row, col)) return i;
    return 0;
  }

  Cell cellAt(int row, int col) const {
    int w = windowAt(row, col);
    return w < 0 ? Cell{} : windows[w].at(row, col);
  }

  // Writes off the grid are dropped silently, which lets callers run text past an edge or draw a
  // box that is partly outside.
  void put(int row, int col, Cell c) {
    int w = windowAt(row, col);
    if (w < 0) return;
    windows[w].at(row, col) = c;
    dirty = true;
  }

  // A region wholly outside the grid comes back with its ends crossed (bottom < top or right <
  // left); the caller has to test for that.
  Rect clip(const Rect& r) const {
    return Rect{std::max(r.top, 0), std::max(r.left, 0), std::min(r.bottom, rows - 1),
                std::min(r.right, cols - 1)};
  }

  std::uint8_t attr() const { return core::parseColor(core::colorEntry(color, 0)); }
};

Terminal::Terminal() : m_(std::make_unique<Model>()) {}
Terminal::~Terminal() {
  // Clears the global pointer only if it names this object, so destroying another terminal does
  // not uninstall the current one.
  if (gTerminal == this) gTerminal = nullptr;
}

// ---- Grid -------------------------------------------------------------------------------

bool Terminal::setGridSize(int rows, int cols) {
  if (rows <= 0 || cols <= 0 || rows > kMaxGrid || cols > kMaxGrid) return false;
  // Built aside because the old cells are still read below; old refers to windows[0] and holds the
  // new window after the move. The overlapping top left part is kept and new cells get the default
  // Cell.
  Window resized = makeWindow(m_->windows[0].caption, Rect{0, 0, rows - 1, cols - 1}, Cell{});
  const Window& old = m_->windows[0];
  for (int r = 0; r < std::min(rows, m_->rows); ++r)
    for (int c = 0; c < std::min(cols, m_->cols); ++c) resized.at(r, c) = old.at(r, c);
  resized.decorations = old.decorations;
  m_->windows[0] = std::move(resized);
  m_->rows = rows;
  m_->cols = cols;
  // Only marks the windows; the handler draws for the new size at the next read, when rows and
  // cols are already updated.
  repaintAll();
  return true;
}

int Terminal::rows() const { return m_->rows; }
int Terminal::cols() const { return m_->cols; }

// ---- Colour and cursor -----------------------------------------------------------------

std::string Terminal::setColor(std::string_view setting) {
  std::string previous = m_->color;
  m_->color = std::string(setting);
  return previous;
}

const std::string& Terminal::color() const { return m_->color; }
std::uint8_t Terminal::attr() const { return m_->attr(); }
void Terminal::setBlink(bool on) { m_->blink = on; }
bool Terminal::blink() const { return m_->blink; }
std::uint8_t Terminal::attrOf(std::string_view pair) const { return core::parseColor(pair); }

// No range check: a position off the grid is stored as given, and writing there is dropped by put.
void Terminal::setCursor(int row, int col) {
  m_->cursorRow = row;
  m_->cursorCol = col;
  m_->dirty = true;
}
int Terminal::cursorRow() const { return m_->cursorRow; }
int Terminal::cursorCol() const { return m_->cursorCol; }
void Terminal::setCursorShape(int shape) {
  m_->cursorShape = shape;
  m_->dirty = true;
}
int Terminal::cursorShape() const { return m_->cursorShape; }

// ---- Output -----------------------------------------------------------------------------

void Terminal::write(std::string_view text) { write(text, m_->attr()); }

void Terminal::write(std::string_view text, std::uint8_t attr) {
  // Reading as unsigned char keeps codes 128 to 255 positive. The text does not wrap: the cursor
  // runs on past the right edge and the characters there are lost.
  for (unsigned char ch : text) {
    m_->put(m_->cursorRow, m_->cursorCol, Cell{ch, attr});
    ++m_->cursorCol;
  }
  m_->dirty = true;
}

void Terminal::writeAt(int row, int col, std::string_view text, std::uint8_t attr) {
  setCursor(row, col);
  write(text, attr);
}

void Terminal::newLine() {
  m_->cursorCol = 0;
  if (m_->cursorRow + 1 < m_->rows) {
    ++m_->cursorRow;
    return;
  }
  // On the last row the whole grid moves up one line instead, including cells of any windows lying
  // on top.
  scroll(Rect{0, 0, m_->rows - 1, m_->cols - 1}, 1);
  m_->cursorRow = m_->rows - 1;
}

void Terminal::scroll(const Rect& region, int lines) {
  const Rect r = m_->clip(region);
  const int height = r.bottom - r.top + 1;
  if (height <= 0 || r.left > r.right) return;
  const Cell blank{' ', m_->attr()};
  // Zero lines means clear, and so does moving by the full height or more, since no row would be
  // left to copy.
  const bool clearAll = lines == 0 || std::abs(lines) >= height;
  // Copies what shows at each cell, so a region crossing several windows moves text from one
  // window's cells into another's.
  auto copyRow = [&](int to, int from) {
    for (int c = r.left; c <= r.right; ++c) m_->put(to, c, m_->cellAt(from, c));
  };
  auto blankRow = [&](int row) {
    for (int c = r.left; c <= r.right; ++c) m_->put(row, c, blank);
  };
  if (clearAll) {
    for (int row = r.top; row <= r.bottom; ++row) blankRow(row);
  } else if (lines > 0) {
    // Works top down so that each source row is read before it is overwritten.
    for (int row = r.top; row <= r.bottom - lines; ++row) copyRow(row, row + lines);
    for (int row = r.bottom - lines + 1; row <= r.bottom; ++row) blankRow(row);
  } else {
    // Here lines is negative and the order is bottom up for the same reason. With rows 2..6 and
    // lines -2, rows 6, 5 and 4 take rows 4, 3 and 2, then rows 2 and 3 are blanked.
    for (int row = r.bottom; row >= r.top - lines; --row) copyRow(row, row + lines);
    for (int row = r.top; row < r.top - lines; ++row) blankRow(row);
  }
  m_->dirty = true;
}

void Terminal::clear() { scroll(Rect{0, 0, m_->rows - 1, m_->cols - 1}, 0); }

void Terminal::dispBox(const Rect& r, std::string_view frame, std::uint8_t attr) {
  std::string chars;
  if (frame.empty() || frame == "1") chars = kSingleFrame;
  else if (frame == "2") chars = kDoubleFrame;
  else chars = std::string(frame.substr(0, 9));
  // Must be tested before the resize below, which makes the length 9 in any case and would turn
  // every box into a filled one.
  const bool fill = chars.size() == 9;
  chars.resize(9, ' ');  // sides the frame leaves out draw as blanks
  auto put = [&](int row, int col, char ch) {
    m_->put(row, col, Cell{static_cast<std::uint8_t>(ch), attr});
  };
  for (int c = r.left + 1; c < r.right; ++c) put(r.top, c, chars[1]);
  for (int row = r.top + 1; row < r.bottom; ++row) {
    put(row, r.left, chars[7]);
    put(row, r.right, chars[3]);
    if (fill)
      for (int c = r.left + 1; c < r.right; ++c) put(row, c, chars[8]);
  }
  for (int c = r.left + 1; c < r.right; ++c) put(r.bottom, c, chars[5]);
  // Corners come last, bottom ones after top ones, so in a box of a single row the bottom corners
  // win.
  put(r.top, r.left, chars[0]);
  put(r.top, r.right, chars[2]);
  put(r.bottom, r.right, chars[4]);
  put(r.bottom, r.left, chars[6]);
}

// Two bytes per cell, character then attribute, row by row: 2 rows by 3 columns give 12 bytes.
// Cells off the grid are stored as default cells, which keeps the positions in step for
// restoreRegion.
std::string Terminal::saveRegion(const Rect& r) const {
  std::string out;
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) {
      Cell c = m_->cellAt(row, col);
      out.push_back(static_cast<char>(c.ch));
      out.push_back(static_cast<char>(c.attr));
    }
  return out;
}

void Terminal::restoreRegion(const Rect& r, std::string_view saved) {
  std::size_t i = 0;
  // Saved data that is too short ends the restore early and leaves the remaining cells alone. The
  // rect should have the width it was saved with, or rows shift; the place may differ.
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right && i + 2 <= saved.size(); ++col, i += 2)
      m_->put(row, col,
              Cell{static_cast<std::uint8_t>(saved[i]), static_cast<std::uint8_t>(saved[i + 1])});
}

// ---- Windows ----------------------------------------------------------------------------

int Terminal::openWindow(std::string_view caption, const Rect& r) {
  // The count includes the main window, so at most kMaxWindows - 1 child windows can be open.
  if (windowCount() >= kMaxWindows) {
    showTerminalError("Too many Windows to open");
    return 0;
  }
  // Both corners must lie on the grid, since the client area may not stick out. The result 0 means
  // failure and cannot be mistaken for a child window, whose numbers start at 1.
  if (!m_->inGrid(r.top, r.left) || !m_->inGrid(r.bottom, r.right) || r.top > r.bottom ||
      r.left > r.right) {
    showTerminalError("Invalid (Row,Col)");
    return 0;
  }
  m_->windows.push_back(makeWindow(caption, r, Cell{' ', m_->attr()}));
  m_->dirty = true;
  return topWindow();
}

void Terminal::closeTopWindow() {
  if (windowCount() == 1) {
    showTerminalError("No more window to close");
    return;
  }
  // Copied, not referenced, because pop_back destroys the window.
  const Rect r = m_->windows.back().rect;
  // The frame around the client area covered the neighbouring cells too.
  const Rect framed{r.top - 1, r.left - 1, r.bottom + 1, r.right + 1};
  m_->windows.pop_back();
  // For a closed window at rows 5..8, columns 20..40 the test uses rows 4..9, columns 19..41, so a
  // neighbour ending at column 19 is repainted too.
  for (auto& w : m_->windows)
    if (intersects(w.rect, framed)) w.repaint = true;
  m_->dirty = true;
}

int Terminal::topWindow() const { return windowCount() - 1; }
int Terminal::windowCount() const { return static_cast<int>(m_->windows.size()); }

Rect Terminal::windowRect(int window) const {
  if (window < 0 || window >= windowCount()) return Rect{};
  return m_->windows[window].rect;
}

std::string Terminal::windowCaption(int window) const {
  if (window < 0 || window >= windowCount()) return {};
  return m_->windows[window].caption;
}

void Terminal::setMainCaption(std::string_view caption) {
  m_->windows[0].caption = std::string(caption);
  m_->dirty = true;
}

void Terminal::setFont(std::string_view face, int cellHeight, int cellWidth) {
  m_->fontFace = std::string(face);
  m_->fontHeight = cellHeight;
  m_->fontWidth = cellWidth;
}

void Terminal::setOemCharset() { m_->oem = true; }
void Terminal::setMouseMoveReporting(bool on) { m_->moveReporting = on; }
bool Terminal::mouseMoveReporting() const { return m_->moveReporting; }
std::string Terminal::fontFace() const { return m_->fontFace; }
int Terminal::fontCellHeight() const { return m_->fontHeight; }
int Terminal::fontCellWidth() const { return m_->fontWidth; }
bool Terminal::oemCharset() const { return m_->oem; }

// ---- Decorations ------------------------------------------------------------------------

namespace {
// An unknown window number is ignored. The list keeps the order of the calls.
void addDecoration(std::vector<Window>& windows, int window, Decoration d) {
  if (window < 0 || window >= static_cast<int>(windows.size())) return;
  windows[window].decorations.push_back(std::move(d));
}
}  // namespace

void Terminal::drawRaisedBox(int window, const Rect& r) {
  addDecoration(m_->windows, window, Decoration{DecorationKind::RaisedBox, r, {}});
  m_->dirty = true;
}

void Terminal::drawRecessedBox(int window, const Rect& r) {
  addDecoration(m_->windows, window, Decoration{DecorationKind::RecessedBox, r, {}});
  m_->dirty = true;
}

// The right end is inclusive: column 12 with width 5 covers columns 12 to 16.
void Terminal::drawFieldBox(int window, int row, int col, int width) {
  addDecoration(m_->windows, window,
                Decoration{DecorationKind::FieldBox, Rect{row, col, row, col + width - 1}, {}});
  m_->dirty = true;
}

void Terminal::drawImage(int window, const Rect& r, std::string_view file, ImageFit /*fit*/) {
  addDecoration(m_->windows, window, Decoration{DecorationKind::Image, r, std::string(file)});
  m_->dirty = true;
}

const std::vector<Decoration>& Terminal::decorations(int window) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<Decoration> kNone;
  if (window < 0 || window >= windowCount()) return kNone;
  return m_->windows[window].decorations;
}

void Terminal::setRepaintHandler(std::function<void(int)> handler) {
  m_->repaintHandler = std::move(handler);
}

void Terminal::repaintAll() {
  for (auto& w : m_->windows) w.repaint = true;
}

// Runs the handler for each marked window, from the main window up.
void Terminal::runRepaints() {
  if (m_->repainting) return;  // a repaint action that reads input does not recurse
  m_->repainting = true;
  // The count is read again on each pass because the handler may open or close windows.
  for (int i = 0; i < windowCount(); ++i) {
    if (!m_->windows[i].repaint) continue;
    // Cleared before the handler runs, so a repaint requested from inside it is not lost. The old
    // decorations go first as well, as the handler is expected to draw them anew.
    m_->windows[i].repaint = false;
    m_->windows[i].decorations.clear();
    m_->dirty = true;
    if (m_->repaintHandler) m_->repaintHandler(i);
  }
  m_->repainting = false;
}

// ---- Composed screen --------------------------------------------------------------------

Cell Terminal::cellAt(int row, int col) const { return m_->cellAt(row, col); }
int Terminal::windowAt(int row, int col) const { return m_->windowAt(row, col); }

Cell Terminal::windowCell(int window, int row, int col) const {
  if (window < 0 || window >= windowCount() || !m_->windows[window].rect.contains(row, col)) return Cell{};
  return m_->windows[window].at(row, col);
}

// ---- Input ------------------------------------------------------------------------------

void Terminal::presentIfDirty(bool waiting) {
  if (!m_->dirty) return;
  const double t = now();
  // Returns with dirty still set, so the change is shown by a later poll or by the next read that
  // waits.
  if (!waiting && t - m_->lastPresent < kPollPresentInterval) return;
  m_->dirty = false;
  m_->lastPresent = t;
  present();
}

// Takes at most one event and answers whether there was one. No timeout means wait without limit,
// 0 means poll.
bool Terminal::pump(std::optional<double> timeout) {
  const bool waiting = !timeout || *timeout > 0;
  presentIfDirty(waiting);
  InputEvent ev = nextInput(timeout);
  switch (ev.type) {
    case InputEvent::Type::None: return false;
    case InputEvent::Type::Key: m_->keys.push_back(ev.key); break;
    // The dirty mark forces a new present after a resize even when no handler draws anything.
    case InputEvent::Type::Resize: repaintAll(); m_->dirty = true; break;
    case InputEvent::Type::HangUp: hangUp(ev.key); break;
    default: m_->mouseQueue.push_back(ev); break;
  }
  return true;
}

// Takes what the backend has ready without waiting, stopping at the first key.
void Terminal::pumpReady() {
  // Mouse events do not end the loop, so the limit of 64 keeps a stream of them from holding up a
  // poll for a key.
  for (int i = 0; i < 64 && m_->keys.empty(); ++i)
    if (!pump(0.0)) break;
}

void Terminal::hangUp(int signal) {
  // Stored before the handler is called so that it can ask hangUpSignal().
  m_->hangUpSignal = signal;
  if (m_->hangUpHandler) {
    m_->hangUpHandler();
    return;
  }
  // std::exit does not unwind the stack, so a terminal held by a caller would not be destroyed;
  // the restoring is done here by hand.
  restore();
  std::exit(0);
}

void Terminal::setHangUpHandler(std::function<void()> handler) { m_->hangUpHandler = std::move(handler); }
int Terminal::hangUpSignal() const { return m_->hangUpSignal; }

// Answers whether the state really changed; pressing a button already held, at the same cell, does
// not count.
bool Terminal::applyMouse(const InputEvent& ev) {
  MouseState& m = m_->mouse;
  const MouseState before = m;
  switch (ev.type) {
    case InputEvent::Type::MouseDown:
      (ev.button == 2 ? m.right : m.left) = true;
      break;
    case InputEvent::Type::MouseUp:
      if (ev.button == 2) m.right = false;
      else if (ev.button == 1) m.left = false;
      else m.left = m.right = false;
      break;
    case InputEvent::Type::MouseMove:
      // Movement without a button held is dropped unless reporting is on, and the stored position
      // then stays where it was.
      if (!m_->moveReporting && !m.left && !m.right) return false;
      break;
    default: return false;
  }
  m.row = ev.row;
  m.col = ev.col;
  return m.left != before.left || m.right != before.right || m.row != before.row ||
         m.col != before.col;
}

// Applies queued mouse events until one changes the state; answers whether one did.
bool Terminal::applyOneMouseChange() {
  // Stopping at the first change lets a caller of waitInput see a press and its release as two
  // states, even when both are already queued.
  while (!m_->mouseQueue.empty()) {
    InputEvent ev = m_->mouseQueue.front();
    m_->mouseQueue.pop_front();
    if (applyMouse(ev)) return true;
  }
  return false;
}

// The queue must not be empty. Reading a key through here is what updates lastKey; a read that
// finds none leaves it unchanged.
int Terminal::takeKey() {
  int k = m_->keys.front();
  m_->keys.pop_front();
  m_->lastKey = k;
  return k;
}

// Never waits: 0 means no key is ready. The backend is asked only when no key is queued.
int Terminal::readKey() {
  runRepaints();
  if (m_->keys.empty()) pumpReady();
  return m_->keys.empty() ? 0 : takeKey();
}

int Terminal::readKey(Wait wait) {
  runRepaints();
  const bool forever = wait.forever();
  m_->waitReason = forever ? "a key (read with no time limit)" : "a key (timed read)";
  const double deadline = now() + wait.seconds();
  for (;;) {
    // Applies all queued mouse events, so mouse() is current when a key arrives, but they do not
    // end this wait.
    while (applyOneMouseChange()) {
    }
    if (!m_->keys.empty()) return takeKey();
    // Left unset for a wait without limit, which pump takes as no timeout. Otherwise it is worked
    // out anew each round, so other events do not lengthen the wait.
    std::optional<double> remaining;
    if (!forever) {
      remaining = deadline - now();
      if (*remaining <= 0) return 0;
    }
    pump(remaining);
  }
}

// Leaves the key in the queue for the next read.
bool Terminal::keyPending() {
  runRepaints();
  if (m_->keys.empty()) pumpReady();
  return !m_->keys.empty();
}

int Terminal::lastKey() const { return m_->lastKey; }
void Terminal::setLastKey(int key) { m_->lastKey = key; }

void Terminal::stuffKeyboard(const std::vector<int>& keys) {
  for (int i = 0; i < 1024 && pump(0.0); ++i) {
  }  // what was typed ahead is discarded too
  // Replaces the queue, including the keys the loop above just collected. Mouse events collected
  // there stay queued.
  m_->keys.assign(keys.begin(), keys.end());
}

bool Terminal::stuffKeyboardIfIdle(const std::vector<int>& keys) {
  if (keyPending()) return false;
  m_->keys.assign(keys.begin(), keys.end());
  return true;
}

MouseState Terminal::mouse() const { return m_->mouse; }
void Terminal::showPointer(bool on) { m_->pointerShown = on; }
bool Terminal::pointerShown() const { return m_->pointerShown; }

// Leaves a key in the queue, but a mouse change is already applied when this returns true, so the
// caller reads it with mouse().
bool Terminal::waitInput(Wait wait) {
  const std::optional<double> timeoutSeconds =
      wait.forever() ? std::nullopt : std::optional<double>(wait.seconds());
  runRepaints();
  m_->waitReason = timeoutSeconds ? "input (timed wait)" : "input (wait with no time limit)";
  const double deadline = timeoutSeconds ? now() + *timeoutSeconds : 0;
  for (;;) {
    if (!m_->keys.empty()) return true;
    if (applyOneMouseChange()) return true;
    std::optional<double> remaining;
    // Held at 0 or above so that a wait of zero seconds still polls the backend once before giving
    // up.
    if (timeoutSeconds) remaining = std::max(0.0, deadline - now());
    // Gives up only when nothing came and the time is over. An event that arrives at the deadline
    // gets another round, where the tests above can report it.
    if (!pump(remaining) && timeoutSeconds && now() >= deadline) return false;
  }
}

// Moves ready events into the queues without using them up: keys wait for a read, mouse events for
// the next wait that applies them.
void Terminal::takeReadyInput() {
  runRepaints();
  for (int i = 0; i < 1024 && pump(0.0); ++i) {
  }
}

// Presents at once, whether or not anything changed and regardless of the poll interval.
void Terminal::flush() {
  runRepaints();
  m_->dirty = false;
  m_->lastPresent = now();
  present();
}

const std::string& Terminal::waitReason() const { return m_->waitReason; }

// ---- The program's terminal -------------------------------------------------------------

Terminal& term() {
  if (!gTerminal) throw std::logic_error("no terminal installed");
  return *gTerminal;
}

// Stores the pointer without taking ownership; nullptr uninstalls, after which term() throws.
void setTerminal(Terminal* t) { gTerminal = t; }
bool hasTerminal() { return gTerminal != nullptr; }

}  // namespace terminal
