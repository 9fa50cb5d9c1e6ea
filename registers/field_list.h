// The fields of one form as the registers place and read them: labels written as they come,
// entry fields collected in reading order, their frames kept on the window's repaint list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/get_field.h"

namespace registers {

class FieldList {
 public:
  FieldList();

  // Writes the text at (row, col) in the current colour.
  void say(int row, int col, std::string_view text);
  toolkit::GetField& get(int row, int col, toolkit::Binding binding, std::string picture = "",
                         toolkit::GetField::Check when = {}, toolkit::GetField::Check valid = {});

  // Registers, on the most recently opened window, the action that frames every field of this
  // list as wide as its formatted value. The action shares the list, so it stays valid after
  // the form is gone.
  void addFrames();

  // Reads the fields with the form-entry reader, from field `position` (from 1; 0: the first
  // that accepts entry); answers its updated flag.
  bool read(int position = 0);

  int size() const { return static_cast<int>(fields_->size()); }
  toolkit::GetField& at(int n) { return *(*fields_)[n - 1]; }  // n from 1

  // The reader ended with Esc (the last key).
  static bool escaped();

 private:
  using Fields = std::vector<std::unique_ptr<toolkit::GetField>>;
  std::shared_ptr<Fields> fields_;
};

}  // namespace registers
