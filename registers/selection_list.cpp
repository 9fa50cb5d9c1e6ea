/*
 * Runs a grid over one table that narrows as the user types, until a key ends it.
 * showSelectionList opens the window and loops over the browse, which hands its key exceptions to
 * GSEL1. GSEL1 edits the shared search text and closes the grid on a key the text does not take;
 * closedBy then turns that key into a result or another pass. The text outlives the list, so a
 * fresh search needs resetSelection first.
 */
#include "registers/selection_list.h"

#include "core/call_trace.h"
#include "engine/workspace.h"
#include "store/datainit.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/centra.h"
#include "toolkit/screen.h"
#include "views/table_browse.h"

namespace registers {

SelectionState& selectionState() {
  static SelectionState state;
  return state;
}

void resetSelection() { selectionState().FIND.find.clear(); }

int GSEL1(int mode, int /*column*/) {
  ROUTINE("GSEL1");
  if (mode != toolkit::kBrowseException) return toolkit::kBrowseContinue;
  NameSearch& find = selectionState().FIND;
  if (!find.addKey(terminal::term().lastKey())) return toolkit::kBrowseClose;
  find.applyFilter();
  find.show();
  return toolkit::kBrowseRefresh;
}

namespace {

ListClose closedBy(int key, bool onRecord, bool showAgain, bool& again) {
  again = false;
  if (key == terminal::kEsc) return ListClose::Abandoned;
  if (key == terminal::kEnter && onRecord) return ListClose::Chosen;
  again = showAgain;
  return ListClose::Other;
}

}  // namespace

ListResult showSelectionList(const SelectionList& list) {
  auto& w = engine::db();
  w.select(list.area);
  if (list.color) toolkit::SETCOLOR(*list.color);
  ListResult result;
  result.window = toolkit::WIN(list.window.top, list.window.left, list.window.bottom, list.window.right);
  if (!list.helpLine.empty()) toolkit::CENTRA(20, list.helpLine);
  views::TableBrowseOptions options;
  options.columns = list.columns;
  options.headings = list.headings;
  options.callback = GSEL1;
  for (bool again = true; again;) {
    w.select(list.area);
    if (list.color) toolkit::SETCOLOR(*list.color);
    const terminal::Rect& g = list.grid;
    // The returned row goes back in as the start row, so a list shown again keeps its highlight.
    options.startRow = views::tableBrowse(g.top, g.left, g.bottom, g.right, options).rowPos;
    w.select(list.area);
    // eof is read while the view is still narrowed: Enter with no matching record gives Other, not
    // Chosen.
    result.how = closedBy(terminal::term().lastKey(), !w.eof(), list.showAgain, again);
  }
  store::setRestingFilter();
  return result;
}

}  // namespace registers
