// How a field's picture and its variable's type shape the edit buffer: one template character
// per buffer position, which positions take typed characters and what each accepts, and the
// conversions between the variable's value and the buffer.
//
// Character: the picture's template, or one "X" per character of the value ("!" with "@!").
//   Fixed template characters stay in the buffer and are stored in the value at their place.
// Numeric: the picture's template, or one made from the value's natural width and decimals
//   ("99999.99" for a width of 8 with 2 decimals). "9" and "#" take a digit or a minus sign;
//   "." is the decimal point; "," groups thousands and shows only when a digit stands to its
//   left.
// Date: "99/99/9999" (dd/mm/yyyy), digits only; blanks between the slashes when empty.
// Logical: one position taking T, F, Y or N.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/picture.h"
#include "core/value.h"

namespace toolkit {

class FieldTemplate {
 public:
  // `original` gives the type, the width and decimals of a number, and the part of a
  // character value beyond its template (kept when the buffer is stored).
  FieldTemplate(const core::Value& original, std::string_view picture);

  core::Type type() const { return type_; }
  const std::string& mask() const { return mask_; }
  int width() const { return static_cast<int>(mask_.size()); }
  bool editable(int pos) const;
  // The byte stored at pos when c is typed there; nullopt when pos does not accept c.
  std::optional<char> accept(int pos, unsigned char c) const;
  // Buffer positions [first, second) within which insertion and deletion shift characters: the
  // integer or the decimal part of a number, the whole buffer otherwise.
  std::pair<int, int> segment(int pos) const;
  int decimalPoint() const { return point_; }  // -1 when the template has none

  std::string toBuffer(const core::Value& value) const;
  // The value the buffer stands for, of the original's type (a number keeps its width and
  // decimals); nullopt when a date buffer is not a real date.
  std::optional<core::Value> fromBuffer(std::string_view buffer) const;
  // Shows or blanks the thousands separators of a numeric buffer after an edit.
  void regroup(std::string& buffer) const;

 private:
  core::Value original_;
  core::Type type_;
  core::Picture picture_;
  std::string mask_;
  int point_ = -1;
};

}  // namespace toolkit
