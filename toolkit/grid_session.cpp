#include "toolkit/grid_session.h"

#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/events.h"

namespace toolkit {

namespace {

using namespace terminal;  // key codes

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
    GridSource& s = grid_.source();
    s.select();
    const long before = s.recno();
    const bool wasAtEnd = s.eof();
    grid_.setHitTop(false);
    grid_.setHitBottom(false);
    const int answer = callback_(mode, grid_.colPos());
    s.select();
    if (answer == kBrowseClose) return false;
    // Appending to an empty table keeps the record number of the end position.
    const bool moved = s.recno() != before || s.eof() != wasAtEnd;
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

void runGrid(BrowseGrid& grid, const BrowseCallback& callback) { Session(grid, callback).run(); }

}  // namespace toolkit
