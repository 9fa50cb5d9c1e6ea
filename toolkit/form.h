// Placing a form: labels written as they come, entry fields collected in reading order, the
// field frames kept on the window's repaint list, and the read.
//
//   Form form;
//   form.say(4, 6, "Nome...:");
//   form.get(4, 15, Binding::ofValue(tnome, "TNOME"), "@!");
//   form.frameFields();          // right after the form's window was opened
//   bool updated = form.read();
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/form_reader.h"

namespace toolkit {

// Draws the field box of every field in the window being repainted, as wide as the field's
// value formatted by its picture.
void drawFieldFrames(int window, const GetList& fields);

class Form {
 public:
  Form();

  // Writes the text at (row, col) in the current colour.
  void say(int row, int col, std::string_view text);
  // Places an entry field and shows it as a field not being edited.
  GetField& get(int row, int col, Binding binding, std::string picture = "", GetField::Check when = {},
                GetField::Check valid = {});

  // Adds to the repaint list of the most recently opened window an action that frames the
  // fields this form holds when the action runs. Once the form is gone the action draws
  // nothing (its fields' variables may be gone too).
  void frameFields();

  // Reads the fields; answers whether any field assigned its variable.
  bool read(int position = 0, std::source_location caller = std::source_location::current());

  GetList list() const;
  int size() const { return static_cast<int>(fields_->size()); }
  GetField& at(int n) { return (*fields_)[static_cast<std::size_t>(n - 1)]; }  // n from 1
  void clear();  // discards the fields

  // The last read ended with Esc (the last key taken from the keyboard).
  static bool escaped();

 private:
  using Fields = std::deque<GetField>;  // stable addresses as fields are added
  std::shared_ptr<Fields> fields_;
};

}  // namespace toolkit
