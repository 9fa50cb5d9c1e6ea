// The edit buffers of an open form: named copies of field values ("TNOME" for NOME, plus a
// screen's own values such as PNOME) that the form edits and writes back on confirmation.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/value.h"

namespace registers {

// A buffer exists once define() has made it. Asking for a name no buffer has is a fault in
// the program, never a way to make one: the error handler is told the name, and the routine
// goes on with a blank value (a scratch one when it is written to), so a mistyped name neither
// makes a stray buffer nor throws past the handler.
class Buffers {
 public:
  // Makes the buffer, or gives an existing one a new value.
  void define(const std::string& name, core::Value value);
  bool has(std::string_view name) const;

  core::Value& operator[](std::string_view name);
  const core::Value& at(std::string_view name) const;

 private:
  std::map<std::string, core::Value, std::less<>> values_;
  core::Value scratch_;  // what a name no buffer has answers
};

}  // namespace registers
