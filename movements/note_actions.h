// The lines grid's actions of the note screen, one file each.
#pragma once

#include "movements/note_screen.h"

namespace movements {

// F4: goods picked from the goods list go into the highlighted line; the line form follows.
int chooseGoods(NoteSession& session);
// F5: the note's totals, shown until a key or click.
int showTotals(NoteSession& session);
// F1: the highlighted line edited, written and, when asked, booked.
int editLine(NoteSession& session);

// Amounts of the totals box over the current view of the line area.
struct NoteTotals {
  double total = 0;
  double discounts = 0;
};
NoteTotals noteTotals(engine::Workspace& w, const std::string& priceField);

}  // namespace movements
