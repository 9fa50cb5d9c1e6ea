// The table browse grid with a per-key callback, used by the registers, the lookups' pickers,
// the selection lists, the movement screens' line grids and the code-table editors.
//
// tableBrowse shows the current work area's view (its filter applied) in table order and keeps
// the record pointer on the highlighted record. It opens on the table's current record without
// moving the pointer; a table standing at the end position opens on its first visible record
// (an empty view stays at the end).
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
// and answers anything but kBrowseClose, every row is re-read.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

struct TableBrowseOptions {
  std::vector<std::string> columns;   // field names; empty: every field in field order
  BrowseCallback callback;            // empty: Enter and Esc close the grid
  std::vector<std::string> headings;  // code page 850; empty (or missing ones): the field names
  std::string headSep = "-";
  std::string colSep = "|";
  std::string footSep = " ";
  std::vector<std::string> footings;  // empty: no footings
  int startRow = 1;                   // data row the current record opens on
};

// Where the highlight stood when the grid closed (to reopen it on the same row).
struct TableBrowseResult {
  int rowPos = 1;
  int colPos = 1;
};

// Runs the grid in the rectangle until it closes. Returns at once when the current area holds
// no open table.
TableBrowseResult tableBrowse(int top, int left, int bottom, int right, const TableBrowseOptions& options = {});

}  // namespace toolkit
