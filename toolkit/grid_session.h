// A browse grid run until it closes, with a per-key callback: the key loop of the registers,
// the lookups' pickers, the selection lists, the movement screens' line grids and the
// code-table editors (over tables: views/table_browse.h).
//
// Its own keys: Up, Down, PgUp, PgDn, Home, End, Left and Right (not its own with a single
// column), Ctrl-Home, Ctrl-End, Ctrl-Left, Ctrl-Right, Ctrl-PgUp (first record), Ctrl-PgDn
// (last record), Ctrl-Up and Ctrl-Down (swap the current column with its left or right
// neighbour) and the left mouse button (highlight to the clicked cell). Keys with an installed
// key handler run their handler inside the wait and never reach the callback. Every other key
// is a key exception for the callback; without a callback Enter and Esc close the grid and
// other keys do nothing.
//
// The callback gets the mode and the current column number and reads the key with
// terminal::term().lastKey(). It is called with kBrowseStart once the grid is first drawn;
// then, each time the display has settled after a key or a click and no keystroke is waiting,
// once with kBrowseTop or kBrowseBottom (a movement met the top or the bottom of the view),
// kBrowseEmpty (the view has no record) or kBrowseIdle. A key the callback puts into the
// keyboard is therefore read, and reported as a key exception, before the next idle call.
//
// Answers: kBrowseClose closes the grid; kBrowseRefresh re-reads every row; kBrowseContinue,
// and any other answer, redisplays the current row. When the callback moved the record pointer
// of the grid's source and answers anything but kBrowseClose, every row is re-read.
#pragma once

#include <functional>

#include "toolkit/browse_grid.h"

namespace toolkit {

enum BrowseMode : int {
  kBrowseStart = -1,
  kBrowseIdle = 0,
  kBrowseTop = 1,
  kBrowseBottom = 2,
  kBrowseEmpty = 3,
  kBrowseException = 4,
};

enum BrowseAnswer : int {
  kBrowseClose = 0,
  kBrowseContinue = 1,
  kBrowseRefresh = 2,
};

using BrowseCallback = std::function<int(int mode, int column)>;

// Runs the grid until it closes; the highlight's row and column are the grid's rowPos() and
// colPos() then.
void runGrid(BrowseGrid& grid, const BrowseCallback& callback);

}  // namespace toolkit
