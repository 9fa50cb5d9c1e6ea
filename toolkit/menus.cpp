/*
 * Draws and runs a menu bar with pull-downs. The bar's loop waits for an event, moves the focus
 * and carries out an item's action; a pull-down runs its own nested loop over a stack of open
 * levels and returns -1, or the number of a bar item clicked meanwhile. Left and Right inside a
 * pull-down travel back through flags in kt(), after which the bar moves sideways and stuffs an
 * Enter to open the neighbour. Menus are shared vectors, and the loops write screen positions into
 * their items, which both drawing and mouse hits then rely on.
 */
#include "toolkit/menus.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/events.h"
#include "toolkit/hot_key.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace toolkit {

namespace {

constexpr char kSeparatorChar = '\xC4';  // "─" in code page 850
constexpr int kLowestBoxBottom = 22;     // a pull-down never reaches below row 21

// Position of the first "&", counted from 1.
int ampersandPos(std::string_view caption) { return static_cast<int>(caption.find('&')) + 1; }

enum class Look { Plain, Focused };

// Colour entries (from 1) of an item's text and hot key in a state.
struct ItemColors {
  int text;
  int hot;
};
// A focused, disabled item gets entries 4 and 7, which in the default colours are "W/N" for the
// text and "W+/N" for the hot key.
ItemColors itemColors(Look look, bool enabled) {
  if (look == Look::Focused) return enabled ? ItemColors{3, 5} : ItemColors{4, 7};
  return enabled ? ItemColors{1, 6} : ItemColors{2, 8};
}

// Colour numbers count from 1, the array from 0. Besides the item entries 1 to 8, entry 9 colours
// a pull-down's box and entry 10 the message row.
const std::string& entry(const MenuColors& colors, int n) { return colors[n - 1]; }

// ---- Bar ------------------------------------------------------------------------------

void drawBarItem(const BarItem& item, Look look, const MenuColors& colors) {
  const auto c = itemColors(look, item.enabled);
  std::string text = " " + TEXTMENU(item.caption);
  text.resize(item.width, ' ');
  writeIn(item.row, item.col, text, entry(colors, c.text));
  // The leading blank of the text makes up for the removed "&": in "Sai&r" the "&" is at position
  // 4, and " Sair" has its "r" at offset 4.
  writeIn(item.row, item.col + ampersandPos(item.caption), std::string(1, item.hotKey), entry(colors, c.hot));
}

// How a bar item was chosen: a routine runs only when chosen by key or click, not dragged over.
enum class Chosen { ByKeyOrClick, ByDrag };

bool isRoutine(const ItemAction& a) { return std::holds_alternative<Action>(a); }
bool isSubMenu(const ItemAction& a) { return std::holds_alternative<DownMenu>(a); }

// Where a mouse cell falls relative to the bar.
struct BarHit {
  int item = 0;         // bar item number, 0 when none
  bool below = false;   // the zone below the current item
};

// Besides looking up the cell this ends a sideways move by clearing kt().moving, so any press,
// release or drag handled by the bar does so, even one that hits nothing.
BarHit hitBar(const std::vector<BarItem>& items, int barRow, int current, int row, int col) {
  kt().moving = false;
  if (row == barRow) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].col <= col && col <= items[i].col + items[i].width) return {static_cast<int>(i) + 1, false};
    return {};
  }
  if (current >= 1 && current <= static_cast<int>(items.size()) && row == barRow + 2) {
    const auto& it = items[current - 1];
    if (it.col <= col && col <= it.col + it.width) return {0, true};
  }
  return {};
}

// Used while a pull-down is open, to find the bar title under a press; unlike hitBar it leaves
// kt().moving alone.
int barItemAt(const std::vector<BarItem>& items, int col) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].col <= col && col <= items[i].col + items[i].width) return static_cast<int>(i) + 1;
  return 0;
}

// The bar's event loop. current_ is the focused item counted from 1, and setting it to 0 is what
// ends run().
class BarLoop {
 public:
  BarLoop(const BarMenu& bar, int row, int first, MenuColors colors)
      : bar_(bar), items_(*bar), row_(row), current_(first), colors_(std::move(colors)) {}

  int run();

 private:
  void showFocus() {
    const auto& item = items_[current_ - 1];
    drawBarItem(item, Look::Focused, colors_);
    if (kt().barMessage && item.message) DWNMSG(*item.message, entry(colors_, 10));
  }
  void hideFocus() { drawBarItem(items_[current_ - 1], Look::Plain, colors_); }
  void focusTo(int n) {
    hideFocus();
    if (n >= 1 && n <= count()) current_ = n;
    showFocus();
  }
  // Wraps round at both ends: with 3 items, a step of -1 from item 1 gives (0 - 1 + 3) % 3 + 1 =
  // 3. Going on sideways from an item that was waiting for Enter turns barMessage off again, which
  // makes pendingMoves open the next pull-down.
  void move(int step) {
    auto& s = kt();
    if (s.moving && s.barMessage) s.barMessage = false;
    hideFocus();
    current_ = (current_ - 1 + step + count()) % count() + 1;
    showFocus();
  }
  int count() const { return static_cast<int>(items_.size()); }
  void execute(int k, Chosen chosen);
  void pendingMoves(const Event& previous);
  void onKey(int key);
  void onPress(const Event& e);
  void onRelease(const Event& e);
  void onDrag(const Event& e);

  // Shares ownership of the vector that items_ refers to, so the reference holds for as long as
  // the loop does.
  BarMenu bar_;
  std::vector<BarItem>& items_;
  int row_;
  int current_;
  MenuColors colors_;
  // Asks for the whole bar to be drawn before the next event; set after an action, which may have
  // painted over it.
  bool redraw_ = true;
  // Whether the last press landed on an item. Drags are ignored when it did not, so a drag begun
  // elsewhere opens nothing.
  bool pressOnItem_ = true;
  int lastByMouse_ = 0;  // the item last opened by mouse; 0 none
};

// Carries out item k; a disabled one does nothing. DOWNMENU returns only once the pull-down has
// closed: -1 keeps the focus here, another number is the bar title that was pressed, which gets
// the focus and is opened by the release that follows.
void BarLoop::execute(int k, Chosen chosen) {
  auto& s = kt();
  BarItem& item = items_[k - 1];
  if (!item.enabled) return;
  if (auto* menu = std::get_if<DownMenu>(&item.action)) {
    const int result = DOWNMENU(*menu, {.top = row_ + 3, .left = item.col, .parentWidth = 1, .colors = colors_,
                                         .barRow = row_, .bar = bar_});
    if (result != -1) current_ = result;
  } else if (auto* routine = std::get_if<Action>(&item.action); routine && chosen == Chosen::ByKeyOrClick) {
    // The Enter that pendingMoves stuffed ends up here. On a routine it only turns barMessage back
    // on; moving stays set, so the user's own Enter then takes the other branch and runs the
    // routine.
    if (s.moving && !s.barMessage) {
      s.barMessage = true;  // arrived sideways from a pull-down: the routine waits for Enter
    } else {
      s.moving = false;
      if (*routine) (*routine)();
    }
  }
}

// Finishes what the last event began, before the loop waits again: the Enter stuffed here is the
// next key the loop gets. The third case covers Left or Right pressed on the bar during a sideways
// move, so pull-downs go on opening past an item that has only a routine.
void BarLoop::pendingMoves(const Event& previous) {
  auto& s = kt();
  auto& t = terminal::term();
  const bool sideKey = previous.type == Event::Key &&
                       (previous.key == terminal::kLeft || previous.key == terminal::kRight);
  if (s.moveLeft) {
    move(-1);
    s.moveLeft = false;
    t.stuffKeyboard({terminal::kEnter});
  } else if (s.moveRight) {
    move(1);
    s.moveRight = false;
    t.stuffKeyboard({terminal::kEnter});
  } else if (s.moving && !s.barMessage && sideKey) {
    // Esc has just closed the pull-down opened by mouse. Reading the stuffed Enter back replaces
    // Esc as the last key, and clearing lastByMouse_ lets the next click open the item instead of
    // counting as the click that closes it.
    t.stuffKeyboard({terminal::kEnter});
  } else if (current_ == lastByMouse_ && t.lastKey() == terminal::kEsc) {
    t.stuffKeyboard({terminal::kEnter});
    t.readKey();
    lastByMouse_ = 0;
  }
}

// Hot keys are tried before the navigation keys. A disabled item still takes the focus when its
// hot key is typed, but execute then refuses to run it.
void BarLoop::onKey(int key) {
  lastByMouse_ = 0;
  for (int i = 1; i <= count(); ++i) {
    if (matchesHotKey(items_[i - 1].hotKey, key)) {
      focusTo(i);
      execute(i, Chosen::ByKeyOrClick);
      redraw_ = true;
      return;
    }
  }
  if (key == terminal::kLeft) move(-1);
  else if (key == terminal::kRight) move(1);
  else if (key == terminal::kEsc) current_ = 0;
  else if (key == terminal::kEnter && items_[current_ - 1].enabled) {
    execute(current_, Chosen::ByKeyOrClick);
    redraw_ = true;
  }
}

// A press only moves the focus; the release or a drag below the bar does the opening.
void BarLoop::onPress(const Event& e) {
  const BarHit hit = hitBar(items_, row_, current_, e.row, e.col);
  if (hit.item == 0) {
    pressOnItem_ = false;
    return;
  }
  kt().barMessage = true;
  kt().moving = false;
  focusTo(hit.item);
  pressOnItem_ = true;
}

void BarLoop::onRelease(const Event& e) {
  const BarHit hit = hitBar(items_, row_, current_, e.row, e.col);
  if (hit.item == 0) return;
  // Makes a click on a title work as a switch. Clicking item 2 opens it and sets lastByMouse_ to
  // 2; a second press closes it from inside the pull-down, and its release finds current_ still 2,
  // so it stays closed and lastByMouse_ goes to 0 for a third click to open it. Clicking item 3
  // instead returns 3, which differs from 2, so that one opens. A routine has nothing to close and
  // runs on every click.
  if ((pressOnItem_ && current_ != lastByMouse_) || isRoutine(items_[current_ - 1].action)) {
    kt().barMessage = true;
    kt().moving = false;
    focusTo(hit.item);
    lastByMouse_ = hit.item;
    execute(hit.item, Chosen::ByKeyOrClick);
    redraw_ = true;
  } else {
    lastByMouse_ = 0;
  }
}

void BarLoop::onDrag(const Event& e) {
  const BarHit hit = hitBar(items_, row_, current_, e.row, e.col);
  if (!pressOnItem_) return;
  if (hit.item != 0 && hit.item != current_) {
    kt().barMessage = true;
    kt().moving = false;
    focusTo(hit.item);
    lastByMouse_ = 0;
  } else if (hit.below) {
    kt().barMessage = true;
    kt().moving = false;
    // Recorded as opened by mouse, so that a later click on the title closes it. ByDrag keeps a
    // routine from running just because the mouse passed below its title.
    lastByMouse_ = current_;
    execute(current_, Chosen::ByDrag);
    redraw_ = true;
  }
}

int BarLoop::run() {
  auto& t = terminal::term();
  const int shape = SETCURSOR(0);
  // Leaves Enter as the last key, so an Esc typed before the bar opened is not taken for one that
  // closed a pull-down.
  t.stuffKeyboard({terminal::kEnter});
  t.readKey();
  if (current_ < 1 || current_ > count()) current_ = 1;
  Event previous{0, 0, 0, 0};
  while (current_ != 0) {
    if (redraw_) {
      for (auto& item : items_) {
        // The row of this call replaces the one given when the item was added.
        item.row = row_;
        drawBarItem(item, Look::Plain, colors_);
      }
      showFocus();
      redraw_ = false;
    }
    pendingMoves(previous);
    const Event e = WAITSTATE();
    switch (e.type) {
      case Event::Key: onKey(e.key); break;
      case Event::Press: onPress(e); break;
      case Event::Release: onRelease(e); break;
      case Event::Drag: onDrag(e); break;
    }
    previous = e;
  }
  SETCURSOR(shape);
  // The loop ends only with current_ at 0, so the result is 0.
  return current_;
}

// ---- Pull-downs -------------------------------------------------------------------------

void drawDownItem(const DownItem& item, Look look, const MenuColors& colors) {
  const auto c = itemColors(look, item.enabled);
  if (item.separator) {
    writeIn(item.row, item.col, std::string(item.width, kSeparatorChar), entry(colors, c.text));
    return;
  }
  // Two blanks lead the text and the last column is kept for the sub-menu mark. "Item &1" is 11
  // wide by default: "  Item 1" is padded to 10 columns and the mark is the 11th. The "&" at
  // position 6 puts the hot key at offset 7, hence the extra 1 below.
  std::string text = "  " + TEXTMENU(item.caption);
  text.resize(item.width > 0 ? item.width - 1 : 0, ' ');
  text += isSubMenu(item.action) ? '>' : ' ';
  writeIn(item.row, item.col, text, entry(colors, c.text));
  writeIn(item.row, item.col + ampersandPos(item.caption) + 1, std::string(1, item.hotKey), entry(colors, c.hot));
}

// One open pull-down: env restores the screen beneath it, and current remembers the item to return
// to when a deeper level closes. The edges are the frame itself, so inside() leaves the frame out.
struct Level {
  int current = 1;
  EnvRecord env;
  int top = 0, left = 0, bottom = 0, right = 0;
  DownMenu menu;
  bool inside(int row, int col) const { return top < row && row < bottom && left < col && col < right; }
};

// The box of a level of n items w wide, after the placement shifts.
struct Box {
  int top, left, bottom, right;
};

Box placeBox(int n, int w, int top, int left, int parentWidth, bool cascading) {
  const int width = W();
  // One row per item plus the frame: 3 items from top 4 give a bottom of 8.
  Box b{top, left, top + n + 1, left + w + 1};
  auto shift = [&b](int cols) {
    b.left += cols;
    b.right += cols;
  };
  // Near the right edge a sub-menu that does not fit beside its parent flips to the left. On 80
  // columns, left 50, parent width 12 and w 20 give 50 to 71, shifted to 62 to 83; that is too
  // far, so it moves back 34 to 28 to 49, ending just left of the parent's column.
  if (cascading && (left > 45 || left + parentWidth > 65)) {
    shift(parentWidth);
    if (b.right + 3 > width) shift(-(parentWidth + w + 2));
    // No room on the left either: the right edge is put at column 77.
    if (b.left < 0) {
      b.left = 77 - (b.right - b.left);
      b.right = b.left + w + 1;
    }
  } else if (cascading) {
    shift(parentWidth);
    if (b.right + 3 > width) shift(-(b.right + 3 - width));
  } else if (b.right + 3 > width) {
    shift(-(b.right + 3 - width));
  }
  // Slides the box up rather than cutting it: top 15 with 8 items has its bottom at 24, so it
  // moves up 3 rows to 12 to 21.
  if (b.bottom + 1 > kLowestBoxBottom) {
    const int up = b.bottom + 1 - kLowestBoxBottom;
    b.top -= up;
    b.bottom -= up;
  }
  return b;
}

// The event loop of a pull-down and its sub-menus. Keys go to the deepest open level, and a press
// may also reach the levels below it.
class DownLoop {
 public:
  DownLoop(MenuColors colors, int barRow, BarMenu bar) : colors_(std::move(colors)), barRow_(barRow), bar_(std::move(bar)) {}
  int run(const DownMenu& menu, int first, int top, int left, int parentWidth);

 private:
  void push(const DownMenu& menu, int first, int top, int left, int parentWidth);
  // Levels have to close in the reverse order of opening, as a level's record holds the screen
  // with the earlier ones still on it.
  void pop() {
    RSTENV(levels_.back().env);
    levels_.pop_back();
  }
  void closeAll() {
    while (!levels_.empty()) pop();
  }
  std::vector<DownItem>& items() { return *levels_.back().menu; }
  int count() { return static_cast<int>(items().size()); }
  void showFocus() {
    const DownItem& item = items()[current_ - 1];
    drawDownItem(item, Look::Focused, colors_);
    if (item.message) DWNMSG(*item.message, entry(colors_, 10));
  }
  void hideFocus() { drawDownItem(items()[current_ - 1], Look::Plain, colors_); }
  void focusTo(int n) {
    // Separators never take the focus, so a mouse passing over one leaves it where it was.
    if (n < 1 || n > count() || items()[n - 1].separator) return;
    hideFocus();
    current_ = n;
    levels_.back().current = n;
    showFocus();
  }
  void step(int dir);
  void execute(int k);
  void onKey(int key);
  void onPress(const Event& e);
  void onTopLevelMouse(const Event& e);
  // First non-separator item of the level on that row, 0 when none.
  int itemOnRow(const Level& level, int row) const;

  MenuColors colors_;
  int barRow_;
  BarMenu bar_;
  std::vector<Level> levels_;
  // 0 leaves the inner loop of run(), which then goes on with whatever level is on top.
  int current_ = 0;
  // 0 while the menu runs, -1 when it closes without a choice on the bar, otherwise the bar item
  // pressed.
  int result_ = 0;
  bool redraw_ = true;
};

// Opens a level. The items take the width of the widest one, and their rows and columns are worked
// out afresh from the box at every opening, since placeBox may have shifted it.
void DownLoop::push(const DownMenu& menu, int first, int top, int left, int parentWidth) {
  auto& list = *menu;
  int w = 0;
  for (const auto& item : list) w = std::max(w, item.width);
  for (auto& item : list) item.width = w;
  const int n = static_cast<int>(list.size());
  // A level already open means this one cascades, so this has to be asked before the new level
  // goes on the stack.
  const Box b = placeBox(n, w, top, left, parentWidth, !levels_.empty());
  Level level;
  level.current = first;
  level.env = NBOX(b.top, b.left, b.bottom, b.right, {.boxColor = entry(colors_, 9)});
  level.top = b.top;
  level.left = b.left;
  level.bottom = b.bottom;
  level.right = b.right;
  level.menu = menu;
  for (int i = 1; i <= n; ++i) {
    list[i - 1].row = b.top + i;
    list[i - 1].col = b.left + 1;
  }
  levels_.push_back(std::move(level));
}

void DownLoop::step(int dir) {
  hideFocus();
  const int n = count();
  int k = current_;
  // Passes over separators; the count of tries ends the search in a menu that has nothing else.
  // With a separator at 4, Down from 3 goes to 5.
  for (int tries = 0; tries < n; ++tries) {
    k = (k - 1 + dir + n) % n + 1;
    if (!items()[k - 1].separator) break;
  }
  current_ = k;
  levels_.back().current = k;
  showFocus();
}

void DownLoop::execute(int k) {
  DownItem item = items()[k - 1];  // a copy: pushing a level may not move it, but keep it simple
  if (!item.enabled) return;
  if (auto* sub = std::get_if<DownMenu>(&item.action)) {
    // Stored before push, after which back() is the new level.
    levels_.back().current = k;
    // Starting one row above the parent item puts the sub-menu's first item on the parent's own
    // row, unless the box had to slide up.
    push(*sub, 1, item.row - 1, item.col, item.width);
    current_ = 0;
  } else if (auto* routine = std::get_if<Action>(&item.action)) {
    levels_.back().current = k;
    // The pull-down stays open behind the routine and goes on when it returns. The routine called
    // belongs to the copy, so it survives changes to the menu made while it runs.
    if (*routine) (*routine)();
  }
}

void DownLoop::onKey(int key) {
  auto& s = kt();
  for (int i = 1; i <= count(); ++i) {
    const DownItem& item = items()[i - 1];
    if (!item.separator && matchesHotKey(item.hotKey, key)) {
      focusTo(i);
      execute(i);
      redraw_ = true;
      return;
    }
  }
  switch (key) {
    case terminal::kUp: step(-1); break;
    case terminal::kDown: step(1); break;
    case terminal::kLeft:
    case terminal::kRight:
      // A sideways key closes every level, sub-menus included. levels_ is then empty, so current_
      // must become 0 before anything asks for items() again. moving with barMessage off is how
      // the bar recognises a sideways arrival.
      closeAll();
      s.moving = true;
      (key == terminal::kLeft ? s.moveLeft : s.moveRight) = true;
      s.barMessage = false;
      result_ = -1;
      current_ = 0;
      break;
    case terminal::kEsc:
      // Esc closes just the deepest level; the loop goes on in its parent, and closing the last
      // one ends the menu with -1.
      pop();
      s.barMessage = true;
      current_ = 0;
      if (levels_.empty()) result_ = -1;
      break;
    case terminal::kEnter:
      if (items()[current_ - 1].enabled) {
        execute(current_);
        redraw_ = true;
      }
      break;
    default: break;
  }
}

int DownLoop::itemOnRow(const Level& level, int row) const {
  const auto& list = *level.menu;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i].separator && list[i].row == row) return static_cast<int>(i) + 1;
  return 0;
}

void DownLoop::onPress(const Event& e) {
  // The bar row comes first: a press on a title closes everything and hands its number to the bar,
  // while a press between titles does nothing. A negative barRow or a null bar turns this off.
  if (bar_ && barRow_ >= 0 && e.row == barRow_) {
    if (const int k = barItemAt(*bar_, e.col); k != 0) {
      closeAll();
      result_ = k;
      current_ = 0;
    }
    return;
  }
  for (std::size_t j = 0; j < levels_.size(); ++j) {
    if (!levels_[j].inside(e.row, e.col)) continue;
    const int k = itemOnRow(levels_[j], e.row);
    // A press on an open level closes the ones above it and resumes there on the pressed item; the
    // release then runs that item.
    if (k == 0) continue;
    while (levels_.size() > j + 1) pop();
    levels_[j].current = k;
    current_ = 0;
    redraw_ = true;
    return;
  }
}

void DownLoop::onTopLevelMouse(const Event& e) {
  const Level& top = levels_.back();
  if (!top.inside(e.row, e.col)) return;
  const int k = itemOnRow(top, e.row);
  if (k == 0) return;
  // Dragging moves the focus and the release runs the item. execute may push a level and so move
  // the vector's elements, so the reference top must not be used after it.
  focusTo(k);
  if (e.type == Event::Release) {
    execute(k);
    redraw_ = true;
  }
}

int DownLoop::run(const DownMenu& menu, int first, int top, int left, int parentWidth) {
  const int shape = SETCURSOR(0);
  push(menu, first, top, left, parentWidth);
  while (result_ == 0 && !levels_.empty()) {
    // Opening a pull-down completes a sideways move, so a routine chosen on the bar afterwards
    // runs at once.
    kt().moving = false;
    current_ = levels_.back().current;
    if (current_ < 1 || current_ > count()) current_ = 1;
    // Moves a start that falls on a separator forward to the next real item, wrapping round, with
    // at most one pass over the menu.
    for (int tries = 0; tries < count() && items()[current_ - 1].separator; ++tries) current_ = current_ % count() + 1;
    levels_.back().current = current_;
    while (current_ != 0) {
      if (redraw_) {
        for (const auto& item : items()) drawDownItem(item, Look::Plain, colors_);
        showFocus();
        redraw_ = false;
      }
      const Event e = WAITSTATE();
      switch (e.type) {
        case Event::Key: onKey(e.key); break;
        case Event::Press: onPress(e); break;
        case Event::Release:
        case Event::Drag: onTopLevelMouse(e); break;
      }
    }
  }
  SETCURSOR(shape);
  return result_;
}

}  // namespace

// In order: text plain, plain disabled, focused, focused disabled; hot key focused, plain, focused
// disabled, plain disabled; the box; the message row.
MenuColors MENUCOLORS() {
  return {"N*/W", "W*/W", "W+/N", "W/N", "R+/N", "R+*/W", "W+/N", "N*/W", "N*/W", "R*/W"};
}

// Takes out the first "&" and leaves later ones to be shown: "A&B&C" gives "AB&C".
std::string TEXTMENU(std::string_view caption) {
  std::string s(caption);
  if (const auto amp = s.find('&'); amp != std::string::npos) s.erase(amp, 1);
  return s;
}

bool DWNMSG(std::string_view text, std::optional<std::string_view> color) {
  // Padded to the full screen width, so a shorter message leaves nothing of the one before it.
  writeIn(H() - 2, 0, core::padCentred(text, W()), color.value_or("R*/W"));
  return true;
}

BarMenu NEWBARMENU() { return std::make_shared<std::vector<BarItem>>(); }

void ADDBARITEM(const BarMenu& bar, std::string_view caption, const BarItemOptions& options) {
  BarItem item;
  item.caption = withAmpersand(caption);
  if (options.message) item.message = std::string(*options.message);
  // An item added without an action gets the routine NRET, so choosing it still goes through the
  // routine path.
  item.action = std::holds_alternative<std::monostate>(options.action) ? ItemAction(Action(NRET)) : options.action;
  item.enabled = options.enabled;
  item.hotKey = hotKeyOf(item.caption);
  item.row = options.row;
  // Without a column the item starts where the last one ends: "&Caixas" at column 1 is 8 wide, so
  // the next begins at 9.
  item.col = options.column ? *options.column : bar->empty() ? 1 : bar->back().col + bar->back().width;
  item.width = static_cast<int>(item.caption.size()) + 1;
  bar->push_back(std::move(item));
}

int BARMENU(const BarMenu& bar, const BarMenuOptions& options) {
  ROUTINE("BARMENU");
  BarLoop loop(bar, options.row, options.first, options.colors);
  return loop.run();
}

DownMenu NEWDOWNMENU() { return std::make_shared<std::vector<DownItem>>(); }

void ADDDOWNITEM(const DownMenu& menu, std::string_view caption, const DownItemOptions& options) {
  DownItem item;
  item.caption = withAmpersand(caption);
  if (options.message) item.message = std::string(*options.message);
  item.action = std::holds_alternative<std::monostate>(options.action) ? ItemAction(Action(NRET)) : options.action;
  item.enabled = options.enabled;
  item.hotKey = hotKeyOf(item.caption);
  // The 4 extra columns, with the one the hidden "&" frees, hold two leading blanks, two trailing
  // ones and the sub-menu mark.
  const int own = static_cast<int>(item.caption.size()) + 4;
  item.row = options.row ? *options.row : menu->empty() ? 3 : menu->back().row + 1;
  item.col = options.column;
  item.width = options.width ? *options.width : menu->empty() ? own : std::max(menu->back().width, own);
  menu->push_back(std::move(item));
}

void ADDDOWNSEP(const DownMenu& menu, std::optional<int> width) {
  DownItem item;
  item.action = std::monostate{};
  item.enabled = true;
  item.hotKey = 0;
  item.row = menu->empty() ? 3 : menu->back().row + 1;
  item.col = 3;
  item.separator = true;
  // The width of 1 is a placeholder: push stretches the line to the widest item when the menu
  // opens.
  item.width = width.value_or(1);
  menu->push_back(std::move(item));
}

// Without a state this only asks. A number outside the menu changes nothing and reports Disabled.
ItemState SETDOWNITEM(const DownMenu& menu, int n, std::optional<ItemState> state) {
  if (n < 1 || n > static_cast<int>(menu->size())) return ItemState::Disabled;
  DownItem& item = (*menu)[n - 1];
  const ItemState previous = item.enabled ? ItemState::Enabled : ItemState::Disabled;
  if (state) item.enabled = *state == ItemState::Enabled;
  return previous;
}

int DOWNMENU(const DownMenu& menu, const DownMenuOptions& options) {
  ROUTINE("DOWNMENU");
  DownLoop loop(options.colors, options.barRow, options.bar);
  return loop.run(menu, options.first, options.top, options.left, options.parentWidth);
}

namespace {
// Returns the flag as it was, so a caller can put it back later; without a value the flag is left
// alone.
bool exchange(bool& flag, std::optional<bool> value) {
  const bool previous = flag;
  if (value) flag = *value;
  return previous;
}
}  // namespace

bool SETBARMSG(std::optional<bool> on) { return exchange(kt().barMessage, on); }
bool SETMOVLEFT(std::optional<bool> on) { return exchange(kt().moveLeft, on); }
bool SETMOVRIGH(std::optional<bool> on) { return exchange(kt().moveRight, on); }
bool SETMOVFLAG(std::optional<bool> on) { return exchange(kt().moving, on); }

}  // namespace toolkit
