#include "toolkit/table_browse.h"

#include "store/engine/workspace.h"
#include "toolkit/browse_grid.h"
#include "toolkit/events.h"
#include "toolkit/terminal/keys.h"
#include "toolkit/terminal/terminal.h"

namespace toolkit {

namespace {

using namespace terminal;  // key codes

void addColumns(BrowseGrid& grid, const TableBrowseOptions& o) {
  auto& d = engine::db();
  auto headingOf = [&](std::size_t i) { return i < o.headings.size() ? o.headings[i] : std::string(); };
  auto footingOf = [&](std::size_t i) { return i < o.footings.size() ? o.footings[i] : std::string(); };
  const std::size_t count = o.columns.empty() ? static_cast<std::size_t>(d.fieldCount()) : o.columns.size();
  for (std::size_t i = 0; i < count; ++i) {
    GridColumn c = o.columns.empty() ? GridColumn::field(static_cast<int>(i) + 1, headingOf(i))
                                     : GridColumn::field(o.columns[i], headingOf(i));
    c.footing = footingOf(i);
    grid.addColumn(std::move(c));
  }
}

// One run of the grid: the key loop and the callback protocol.
class Session {
 public:
  Session(BrowseGrid& grid, const BrowseCallback& callback) : grid_(grid), callback_(callback) {}

  void run() {
    grid_.forceStable();
    if (callback_ && !call(kBrowseStart)) return;
    bool settled = false;  // the settle call for the last key or click was made
    for (;;) {
      while (!grid_.stable() && !term().keyPending()) grid_.stabilize();
      if (!settled && !term().keyPending()) {
        settled = true;
        if (callback_) {
          if (!call(settleMode())) return;
          continue;
        }
      }
      if (term().keyPending()) {
        const int key = NINKEY();
        if (key == 0 && term().lastKey() != 0) continue;  // a key handler took it
        settled = false;
        if (!onKey(key)) return;
        continue;
      }
      const Event event = WAITSTATE();
      if (event.type == Event::Key) {
        settled = false;
        if (!onKey(event.key)) return;
      } else if (event.type == Event::Press && KTMOUSEINF().left) {
        settled = false;
        if (const auto hit = grid_.hitTest(event.row, event.col)) grid_.moveTo(hit->row, hit->column);
      }
    }
  }

 private:
  int settleMode() const {
    if (grid_.empty()) return kBrowseEmpty;
    if (grid_.hitTop()) return kBrowseTop;
    if (grid_.hitBottom()) return kBrowseBottom;
    return kBrowseIdle;
  }

  // Calls the callback and acts on its answer; false when the grid closes.
  bool call(int mode) {
    auto& d = engine::db();
    d.select(grid_.area());
    const long before = d.recno();
    const bool wasAtEnd = d.eof();
    grid_.setHitTop(false);
    grid_.setHitBottom(false);
    const int answer = callback_(mode, grid_.colPos());
    d.select(grid_.area());
    if (answer == kBrowseClose) return false;
    // Appending to an empty table keeps the record number of the end position.
    const bool moved = d.recno() != before || d.eof() != wasAtEnd;
    if (answer == kBrowseRefresh || moved) grid_.refreshAll();
    else grid_.refreshCurrent();
    return true;
  }

  // Acts on a key; false when the grid closes.
  bool onKey(int key) {
    const bool several = grid_.columnCount() > 1;
    switch (key) {
      case kUp: grid_.up(); return true;
      case kDown: grid_.down(); return true;
      case kPgUp: grid_.pageUp(); return true;
      case kPgDn: grid_.pageDown(); return true;
      case kCtrlPgUp: grid_.goTop(); return true;
      case kCtrlPgDn: grid_.goBottom(); return true;
      case kHome: grid_.home(); return true;
      case kEnd: grid_.end(); return true;
      case kCtrlHome: grid_.panHome(); return true;
      case kCtrlEnd: grid_.panEnd(); return true;
      case kCtrlLeft: grid_.panLeft(); return true;
      case kCtrlRight: grid_.panRight(); return true;
      case kCtrlUp: swapWith(-1); return true;
      case kCtrlDown: swapWith(1); return true;
      case kLeft:
        if (!several) break;
        grid_.left();
        return true;
      case kRight:
        if (!several) break;
        grid_.right();
        return true;
      default: break;
    }
    if (callback_) return call(kBrowseException);
    return key != kEnter && key != kEsc;
  }

  // The current column changes places with its neighbour and stays current.
  void swapWith(int side) {
    const int from = grid_.colPos(), to = from + side;
    if (to < 1 || to > grid_.columnCount()) return;
    grid_.swapColumns(from, to);
    grid_.setColPos(to);
  }

  BrowseGrid& grid_;
  const BrowseCallback& callback_;
};

}  // namespace

TableBrowseResult tableBrowse(int top, int left, int bottom, int right, const TableBrowseOptions& options) {
  auto& d = engine::db();
  if (!d.used()) {
    // A table that is not open is reported (the error handler ends the program or goes on),
    // and the grid leaves as if by Esc, so no screen reopens it again and again.
    d.goTop();
    terminal::term().setLastKey(terminal::kEsc);
    return {};
  }
  if (d.eof()) d.goTop();
  BrowseGrid grid(top, left, bottom, right);
  addColumns(grid, options);
  grid.setHeadSep(options.headSep);
  grid.setColSep(options.colSep);
  grid.setFootSep(options.footSep);
  grid.setRowPos(options.startRow);
  Session(grid, options.callback).run();
  return TableBrowseResult{grid.rowPos(), grid.colPos()};
}

}  // namespace toolkit
