#include "registers/form_fields.h"

namespace registers {

FormField formField(std::string_view label, int labelRow, int labelCol, int row, int col, std::string buffer,
                    std::string picture) {
  FormField f;
  f.label = std::string(label);
  f.labelRow = labelRow;
  f.labelCol = labelCol;
  f.row = row;
  f.col = col;
  f.buffer = std::move(buffer);
  f.picture = std::move(picture);
  return f;
}

FormField shownField(std::string_view label, int labelRow, int labelCol, int row, int col, std::string buffer) {
  FormField f = formField(label, labelRow, labelCol, row, col, std::move(buffer));
  f.shownOnly = true;
  return f;
}

std::function<bool(toolkit::GetField&, Buffers&)> acceptOnly(std::string buffer, std::string accepted) {
  return [buffer, accepted](toolkit::GetField&, Buffers& b) {
    const std::string& s = b[buffer].str();
    return s.size() == 1 && s[0] != ' ' && accepted.find(s[0]) != std::string::npos;
  };
}

}  // namespace registers
