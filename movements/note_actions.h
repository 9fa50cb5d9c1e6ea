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

// The line form below its screen. What the line (the line area standing on it) holds when a form
// opens on it: the fields the form writes, and BAIXA and PAGA.
Buffers seenLine(const NoteDescription& d);
// The form's write at its confirmation, under the line's lock and on the line as read again: only
// the fields that differ from `seen` (the typed values of `typed`, and the price and code of the
// goods item at record `goods`), so another station's change of the others stays. Answers why it
// was refused, with nothing written (the line deleted, booked or settled by another station
// since the form opened); empty when written. The line's lock is given back either way.
std::string_view writeLineForm(const NoteDescription& d, const Buffers& typed, const Buffers& seen, long goods);

// Amounts of the totals box over the current view of the line area.
struct NoteTotals {
  double total = 0;
  double discounts = 0;
};
NoteTotals noteTotals(engine::Workspace& w, const std::string& priceField);

}  // namespace movements
