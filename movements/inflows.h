// The inflow screen: a purchase note from a supplier entered line by line, each line added to
// stock with its unit cost.
#pragma once

namespace movements {

// Menu routine: the supplier list, the note header and the inflow lines.
void ENTRADA();

// Callback of the inflow-lines grid: F2 add, F3 delete, F4 choose goods, F5 totals, F1 edit
// and book; any other key closes the grid.
int GSEL2(int mode, int column);

struct NoteDescription;
// What the inflow screen is made of, as data for the shared note screen.
const NoteDescription& inflowNote();

}  // namespace movements
