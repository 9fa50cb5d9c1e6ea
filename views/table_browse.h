// The table browse grid with a per-key callback, used by the registers, the lookups' pickers,
// the selection lists, the movement screens' line grids and the code-table editors.
//
// tableBrowse shows the current work area's view (its filter applied) in table order and keeps
// the record pointer on the highlighted record. It opens on the table's current record without
// moving the pointer; a table standing at the end position opens on its first visible record
// (an empty view stays at the end). Its keys and the callback's protocol are the grid
// session's (toolkit/grid_session.h); the record pointer the callback may move is the work
// area's.
#pragma once

#include <string>
#include <vector>

#include "toolkit/grid_session.h"

namespace views {

struct TableBrowseOptions {
  std::vector<std::string> columns;   // field names; empty: every field in field order
  toolkit::BrowseCallback callback;   // empty: Enter and Esc close the grid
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

}  // namespace views
