// The sales screen: a sale note for a client built line by line, each line booked against
// stock and against the client's account.
#pragma once

namespace movements {

// Menu routine: the operator prompt, the client list, the note header and the sale lines.
void SAIDAS();

// Callback of the sale-lines grid: F2 add, F3 delete, F4 choose goods, F5 totals, F1 edit
// and book; any other key closes the grid.
int G3SEL(int mode, int column);

struct NoteDescription;
// What the sales screen is made of, as data for the shared note screen.
const NoteDescription& salesNote();

}  // namespace movements
