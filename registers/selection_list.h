// Selection lists: a grid over the clients, the suppliers or the goods from which the movement
// screens pick one record, narrowed as the user types (GSEL1 and the search text FIND).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "registers/name_search.h"
#include "terminal/terminal.h"
#include "toolkit/windows.h"

namespace registers {

// Module-wide state: FIND, shared by every selection list. Emptied by the screens when they
// open and when the goods list opens; kept when a list is shown again.
struct SelectionState {
  NameSearch FIND;
};
SelectionState& selectionState();
void resetSelection();

// Callback of every selection list. On a key exception a key 32..122 joins FIND (upper case,
// at most 67 characters) and Backspace drops its last character; either way the current area
// is narrowed to the live records whose NOME contains FIND, FIND is shown on the message line
// and the grid refreshes, staying open. Any other key closes the grid. Other calls continue.
int GSEL1(int mode, int column);

struct SelectionList {
  int area = 1;
  terminal::Rect window;
  std::optional<std::string> color;  // made current before the window opens and the grid runs
  std::string helpLine = "  <ENTER> - Para selecionar";  // centred on row 20; empty: none
  terminal::Rect grid;
  std::vector<std::string> columns;
  std::vector<std::string> headings;  // code page 850
  bool showAgain = true;              // a key other than Enter or Esc shows the list again
};

enum class ListClose { Chosen, Abandoned, Other };

struct ListResult {
  ListClose how = ListClose::Abandoned;
  toolkit::EnvRecord window;  // still open: the caller closes it with RSTENV
};

// Opens the list's window and runs the list until Enter (on a record: an empty view has none
// to choose, so Enter counts as another key there), Esc, or, without showAgain, any other key.
// Showing the list again keeps FIND, the narrowed view and the highlighted row. On return the
// list's area is selected, back under its resting view, standing on the highlighted record.
ListResult showSelectionList(const SelectionList& list);

}  // namespace registers
