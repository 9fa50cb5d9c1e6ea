// The note screen shared by the inflow and sales screens: a client or supplier picked from a
// selection list, a note header form, and the grid of the note's lines with its keys (F2 add,
// F3 delete, F4 choose goods, F5 totals, F1 edit and book). The two screens differ only in the
// data of a NoteDescription.
//
// A note has no header record: it is the set of live lines whose key fields equal the header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/workspace.h"
#include "registers/register_pattern.h"
#include "registers/selection_list.h"
#include "views/table_browse.h"

namespace movements {

using registers::Buffers;

// A line field and where its value comes from: a header buffer (TTIPO, TNUMERO, T + the date
// field, and the party's PNOME and PCODIGO), a line-form buffer, or a goods field.
struct FieldFrom {
  std::string field;
  std::string source;
};

struct NoteSession;

struct NoteDescription {
  // The client or supplier list.
  registers::SelectionList partyList;

  // The note window and its header form.
  int lineArea = 0;
  std::string title;        // caption, code page 850
  std::string partyLabel;   // "Cliente..:"
  std::string dateLabel;    // written at column 38
  int dateCol = 0;          // the date field's column
  std::string dateField;    // VENCIMENTO or DATA; its buffer is "T" + the name
  std::string abandonQuestion;
  bool askUnpaidOnly = false;

  // The note key: line field <- header buffer, in the order the view filter tests them.
  std::vector<FieldFrom> key;
  // F2: what a new line holds besides the key.
  std::function<void(engine::Workspace&, const NoteSession&)> fillNewLine;

  // The lines grid and its help on the bottom message line (empty: the note keys' help).
  std::string linesHelp;
  std::vector<std::string> lineColumns;
  std::vector<std::string> lineHeadings;  // code page 850
  toolkit::BrowseCallback callback;       // G3SEL or GSEL2

  // F4: line field <- goods field.
  std::vector<FieldFrom> fromGoods;
  // F5: the unit price of a line (QTDE * price, less DESCONTO percent).
  std::string priceField;

  // F1: the line form (buffers are "T" + the line field they copy), what is written back
  // (line field <- line-form buffer, or, for sourceIsGoods, <- goods field of the item found),
  // refusals besides an unknown name (given the buffers and the goods' stock; each shows its
  // messages and answers false), the booking question and its effects.
  std::vector<registers::FormField> lineForm;
  struct LineWrite {
    std::string field;
    std::string source;
    bool sourceIsGoods = false;
  };
  std::vector<LineWrite> lineWrites;
  std::function<bool(const Buffers&, double stock)> checks;
  std::string bookQuestion;
  // Called with the line area selected, standing on the line as this station last read it;
  // it takes the line's lock itself and leaves it held.
  std::function<void(engine::Workspace&, const NoteSession&, long goodsRecno)> book;
};

// The open note: what the screen and its grid callback share while it runs.
struct NoteSession {
  const NoteDescription* description = nullptr;
  Buffers header;        // TTIPO, TNUMERO, T + date field, PNOME, PCODIGO
  long partyRecno = 0;   // the chosen client or supplier
  bool unpaidOnly = false;
};

// Module-wide state: the note now open, reached by the grid callbacks.
struct NotesState {
  NoteSession* session = nullptr;
};
NotesState& notesState();

// Runs the screen from the party list to the closing of the lines grid; one note per run.
// Every way out closes the windows it opened, puts the party and line tables back to their
// resting view and gives back this station's locks on the line table.
void runNote(const NoteDescription& description);

// The lines grid of the note's description: its columns, headings and callback.
views::TableBrowseOptions lineGrid(const NoteDescription& description);

// The lines grid's key table, acting on the open note.
int noteKey(int mode, int column);

// The note's view: live lines whose key fields equal the header (character fields by the
// engine's non-exact equality), and, when asked, unpaid ones only. Reads the session at every
// evaluation; the session must outlive the filter.
void setNoteFilter(const NoteSession& session);

}  // namespace movements
