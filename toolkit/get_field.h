// The field editor: one entry field of a form, bound to one variable, at a screen row and
// column, with an optional picture, entry condition and exit check. The form-entry reader
// (form_reader.h) moves between editors and feeds them keys; the editor owns the edit buffer
// and the cursor inside it.
//
// While it has focus the editor edits a buffer shaped by its picture (get_field_template.h);
// the variable changes only on assign(). A numeric field edits its picture-formatted text:
// the cursor starts on the first digit position, and the first character typed there blanks
// the old number, so typing replaces it rather than mixing with it; "." or "," (through
// toDecimalPoint) reads the digits typed so far, shows them right-aligned before the point and
// moves to the first decimal (in a field without decimals it ends the number: the cursor goes
// past the last position); thousands separators follow the digits as they are typed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "toolkit/get_field_template.h"

namespace toolkit {

// How an editor reaches its variable: a routine's value (an edit buffer such as TNOME), or
// anything read and written at each access (a field of the current record:
// views/record_fields.h).
class Binding {
 public:
  using Getter = std::function<core::Value()>;
  using Setter = std::function<void(const core::Value&)>;

  Binding(std::string name, Getter get, Setter set);
  // The variable must outlive every editor bound to it.
  static Binding ofValue(core::Value& variable, std::string name = "");

  const std::string& name() const { return name_; }
  core::Value get() const { return get_(); }
  void set(const core::Value& value) const { set_(value); }

 private:
  std::string name_;
  Getter get_;
  Setter set_;
};

// Exit states: how the user left a field, which tells the reader where to go next.
enum ExitState : int {
  kExitNone = 0,
  kExitUp = 1,
  kExitDown = 2,
  kExitTop = 3,
  kExitBottom = 4,
  kExitEnter = 5,
  kExitWrite = 6,
  kExitEscape = 7,
  kExitWhen = 8,  // refused by the entry condition
};

class GetField {
 public:
  using Check = std::function<bool(GetField&)>;

  GetField(int row, int col, Binding binding, std::string picture = "", Check when = {}, Check valid = {});
  GetField(const GetField&) = delete;
  GetField& operator=(const GetField&) = delete;

  int row() const { return row_; }
  int col() const { return col_; }
  const std::string& picture() const { return picture_; }
  const std::string& name() const { return binding_.name(); }
  // Upper-case name with subscripts written "[n]", as handed to key handlers.
  std::string readVarName() const;
  core::Type type() const;

  Check when;                            // entry condition; empty: always enterable
  Check valid;                           // exit check; empty: always accepted
  std::function<void(GetField&)> reader; // custom reader; empty: the form reader's own
  std::vector<int> subscripts;           // for an element of a list

  core::Value varGet() const { return binding_.get(); }
  void varPut(const core::Value& value) { binding_.set(value); }

  // Columns the field covers on screen: its value formatted by its picture.
  int displayWidth() const;

  // Edit state.
  const std::string& buffer() const { return buffer_; }
  int pos() const { return pos_; }       // buffer index; the buffer's length once typed out
  bool changed() const { return focused_ && buffer_ != original_; }
  bool badDate() const { return badDate_; }
  bool typeOut() const;                  // the cursor passed the last editable position
  ExitState exitState() const { return exitState_; }
  void setExitState(ExitState state) { exitState_ = state; }

  // Focus and variable.
  void takeFocus();   // load the buffer from the variable and show it for editing
  void loseFocus();   // show the variable's value as a field not being edited
  void display();     // draw the field in its colour; with focus, place the cursor in it
  void undo();        // reload the buffer, cursor home
  void assign();      // store the buffer in the variable (nothing for a bad date)
  void reset();       // reload the buffer, cursor home, nothing changed
  void refresh();     // reload the buffer from the variable, keeping the cursor

  // Cursor.
  void home();
  void end();
  void left();
  void right();
  void wordLeft();
  void wordRight();
  void toDecimalPoint();

  // Editing. Characters the position does not accept are ignored.
  void backspace();
  void deleteAtCursor();
  void deleteWordLeft();
  void deleteWordRight();
  void deleteToEnd();
  void insertChar(unsigned char c);
  void overwriteChar(unsigned char c);

 private:
  FieldTemplate currentTemplate() const { return FieldTemplate(varGet(), picture_); }
  void load();
  void edited();
  void clearForTyping();
  void putChar(unsigned char c, bool insert);
  void removeAt(int pos);
  int firstEditable() const;
  int nextEditable(int pos) const;  // buffer length when none
  int prevEditable(int pos) const;  // -1 when none
  bool blankAt(int pos) const;
  int wordLeftTarget() const;
  int wordRightTarget() const;
  int editableBetween(int from, int to) const;

  int row_;
  int col_;
  Binding binding_;
  std::string picture_;
  bool focused_ = false;
  std::optional<FieldTemplate> template_;  // while focused
  std::string buffer_;
  std::string original_;                   // the buffer as loaded from the variable
  int pos_ = 0;
  bool badDate_ = false;
  bool clearOnType_ = false;               // numeric: the next typed character replaces the number
  ExitState exitState_ = kExitNone;
};

}  // namespace toolkit
