// The register browser pattern shared by the goods, suppliers, clients and employees registers,
// and the two small routines the movement screens borrow from it: NCODIGO and POEZERO.
//
// A register is described as data (RegisterDescription); runRegister is the host routine,
// registerKey the key callback and runForm the form routine, each written once here.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "registers/edit_buffers.h"
#include "registers/name_search.h"
#include "toolkit/grid_session.h"

namespace toolkit {
class GetField;
}

namespace registers {

// Key-callback answers and the key-exception mode of the table browse grid.
inline constexpr int kClose = toolkit::kBrowseClose;
inline constexpr int kContinue = toolkit::kBrowseContinue;
inline constexpr int kRefresh = toolkit::kBrowseRefresh;
inline constexpr int kKeyException = toolkit::kBrowseException;


// One line of a form: a label and the entry field after it.
struct FormField {
  std::string label;
  int labelRow = 0;
  int labelCol = 0;
  int row = 0;             // entry field (or, for a shown-only value, where it is written)
  int col = 0;
  std::string buffer;      // "TNOME"
  std::string picture;     // empty: none
  bool shownOnly = false;  // the code: written as a plain value, not edited
  // The form is not confirmed while this field's exit check refuses, even when the user left
  // the read (PgDn) from an earlier field: the reader starts again on it, without a message.
  bool required = false;
  // Entry condition and exit check (the form reader's WHEN and VALID); empty: none.
  std::function<bool(toolkit::GetField&, Buffers&)> when;
  std::function<bool(toolkit::GetField&, Buffers&)> valid;
};

// One field written back on confirmation, from its buffer, optionally converted.
struct WriteStep {
  std::string field;
  std::string buffer;
  std::function<core::Value(const core::Value&)> convert;  // empty: as it stands
};

struct FormDescription {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::optional<std::string> title;
  std::vector<std::pair<std::string, std::string>> copies;  // (field, buffer) copied on open
  std::vector<FormField> fields;                            // in reading order
  std::vector<WriteStep> writes;  // after NOME and CODIGO, in this order
  // Extra text written once the labels are out (the goods form's "(T/I/O)").
  std::function<void(Buffers&)> decorate;
};

// The form routine shape on the current record of the current area: true when the user
// confirmed and the record was written; false on Esc, a declined confirmation, or a record
// another station deleted meanwhile. Under the record lock only the fields whose buffers the
// operator changed are written; a changed value that does not fit its field is refused (the
// field named) and the reader goes back to it.
bool runForm(const FormDescription& form);

// One item of the F4 print pull-down.
struct PrintItem {
  std::string text;
  std::string message;
  std::string routine;  // the report's name, looked up in the report table when chosen
};

struct RegisterDescription {
  int area = 1;
  std::vector<std::string> columns;
  std::vector<std::string> headings;
  std::string helpLine;
  std::vector<PrintItem> printItems;
  std::function<int(int, int)> callback;      // USUARIO, USUARIO2, ...: registerKey on the open session
  std::function<bool()> form;                 // GETESTO, GETFORNEC, ...
  std::function<int()> quickMovement;         // F5, goods only; answers the grid action
};

// State of an open register, alive from the host routine's start to its end.
struct RegisterSession {
  const RegisterDescription* description = nullptr;
  NameSearch search;  // FIND
  long code = 0;      // CODE
};

// Module-wide state: the register now open (registers do not nest, but a key handler may
// open one above another, so the host keeps the previous one and puts it back).
struct RegistersState {
  RegisterSession* session = nullptr;
  // The report routines the print pull-downs run, by name ("IMPGERAL", "FICHAMERC", ...). The
  // reports live beside the registers, so start-up fills this table; a name not in it makes
  // its item do nothing.
  std::map<std::string, std::function<void()>> reports;
};
RegistersState& registersState();
void setReport(const std::string& name, std::function<void()> routine);

// The host routine: window, help line, grid reopened after every key but Esc, resting filter
// back, window closed.
void runRegister(const RegisterDescription& description);

// The key callback of the open register.
int registerKey(RegisterSession& session, int mode, int column);

// The new-record step (F1) of a register: a blank record appended and made current, its
// CODIGO given by NCODIGO and written. The table's append lock is held from the code
// computation until the code is written, so two stations adding at once never get the same
// code. Answers false, with nothing shown and the previous record untouched, when the append
// was refused (another station's lock on the table) or did not land on a new record.
bool appendWithCode(long& code);
// The same for the code tables, which have no code.
bool appendBlank();

// Code for a record about to be appended to the current area's table: from the file's record
// count (deleted records included) plus one upwards, the first code no record without the
// delete flag bears. The search filter does not narrow the scan: the area is left at its
// resting view (callers with a narrower view set it again), at the end position. Callers
// that append take the table's append lock around this call and the append, and write the
// code before releasing it (appendWithCode does), so two stations never compute the same code.
long NCODIGO();

// The numeric value of text written with leading zeros in `width` positions ("123" in 8 gives
// "00000123", blanks give zeros).
std::string zeroFilled(std::string_view text, std::size_t width);

// Exit check of the eight-position note-number fields (picture "99999999"): replaces the
// field's text by zeroFilled in the same number of positions. Always accepts the field.
bool POEZERO(toolkit::GetField& field);

}  // namespace registers
