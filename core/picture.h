// Picture formatting shared by screen output (KTDEVOUTPI) and the form-entry reader.
// A picture is an optional function part ("@!", "@E") followed by a template:
//   "9" a digit, "!" any character upper-cased, "X" any character; other template characters
//   are fixed ("." "-" "/" "," and blank) and shown as they stand. For a numeric value "." is
//   the decimal point and "," groups thousands, shown only when a digit stands to its left.
//   "@E" writes a decimal comma and groups thousands with points.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace core {

struct Picture {
  std::string functions;  // the letters after "@", upper case ("!" "E" ...)
  std::string mask;       // the template; empty when the picture has none

  static Picture parse(std::string_view picture);
  bool hasFunction(char f) const { return functions.find(f) != std::string::npos; }
};

// True for the template characters that take a character of the value.
bool isMaskPlaceholder(char c);

// The value formatted by the picture. A number that does not fit the template comes out as
// asterisks of the template's width. An empty picture gives the value's natural form.
std::string transform(const Value& value, std::string_view picture);

}  // namespace core
