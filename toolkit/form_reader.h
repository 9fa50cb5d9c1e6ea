// The form-entry reader: lets the user move among the fields of a form and edit them until the
// form is confirmed or abandoned. It waits through WAITSTATE, so a mouse press on another field
// moves there and keys with installed handlers work while a field is being edited.
//
// Reads nest: each KTREADFORM saves the reader state on entry and restores it on exit, so a
// read started inside a field's condition, check or key handler leaves the outer one intact.
#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "toolkit/get_field.h"
#include "toolkit/windows.h"

namespace toolkit {

// The form's fields in reading order; field numbers count from 1. Borrowed: the fields must
// outlive the read.
using GetList = std::vector<GetField*>;

// Settings the reader depends on. The start values are those the system runs with.
struct ReaderSettings {
  bool escape = true;       // Esc undoes the field and ends the read
  bool confirm = true;      // a field filled to its end does not move on by itself
  bool bell = false;        // beep when a field is filled to its end
  bool readExit = false;    // Up on the first field / Down on the last end the read
  bool insert = false;      // typing inserts rather than overwrites (toggled by Ins)
  bool scoreboard = false;  // "Ins" and "Invalid date" at row 0, column 60
};

// What a read saves on entry and restores on exit.
struct ReadState {
  bool bumpTop = false;
  bool bumpBottom = false;
  int lastExit = kExitNone;  // exit state of the previous field
  int lastPos = 0;           // number of the previous field
  const GetList* fields = nullptr;
  GetField* active = nullptr;
  int activePos = 0;
  std::string readVar;       // upper case, subscripts as "[n]"
  std::string procName;      // the caller of KTREADFORM, handed to key handlers
  int procLine = 0;
  bool updated = false;      // some field assigned its variable during this read
};

struct FormReaderState {
  ReadState read;
  std::optional<int> jumpTarget;  // the field the user pressed on; not saved by nested reads
  ReaderSettings settings;
};

FormReaderState& formReader();
void resetFormReader();

// Reads the form; answers whether any field assigned its variable. A position above 0 starts
// on that field; otherwise on the first field that accepts entry. Leaves the cursor at row
// H - 2, column 0.
bool KTREADFORM(const GetList& fields, int position = 0,
                std::source_location caller = std::source_location::current());

// Edits one field (the reader of every field without a custom reader).
void KTGETREADER(GetField& field);
// Asks the active field to leave towards field n and makes n the jump target.
void KTGETGOTO(int n);
// The jump target; the setter stores one (nullopt: none).
std::optional<int> KTGETMOVTO();
void KTGETMOVTO(std::optional<int> target);
// Applies one key to the field.
void GETAPPLYKEY(GetField& field, int key);
// Runs the entry condition; answers whether the field may be entered.
bool GETPREVALIDATE(GetField& field);
// Assigns a changed buffer and runs the exit check; answers whether the field may be left.
bool GETPOSTVALIDATE(GetField& field);
// Runs a key handler on behalf of the field, its pending edits assigned first. The handler is
// taken by value: one that rebinds or removes its own key must not destroy what is running.
void GETDOSETKEY(KeyHandler handler, GetField& field);

// Number (from 1) of the first field of the list whose cells hold (row, col); 0 when none.
int fieldAt(const GetList& fields, int row, int col);

}  // namespace toolkit
