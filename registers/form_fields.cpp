/*
 * Builds field descriptions and exit checks as plain values for the registers to put in their
 * forms. Nothing is drawn or read here.
 */
#include "registers/form_fields.h"

#include "core/cp850.h"

using namespace core::literals;

namespace registers {

FormField formField(std::string_view label, int labelRow, int labelCol, int row, int col, std::string buffer,
                    std::string picture) {
  // Checks and flags such as required keep their defaults; a caller sets them on the returned
  // copy.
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
  // The strings are captured by value because the check outlives this call. With "SN" accepted,
  // "S" passes, "" and "SN" fail on length, and "s" fails because case counts, so the field's
  // picture has to give capitals.
  return [buffer, accepted](toolkit::GetField&, Buffers& b) {
    const std::string& s = b[buffer].str();
    return s.size() == 1 && s[0] != ' ' && accepted.find(s[0]) != std::string::npos;
  };
}

std::vector<FormField> personFields() {
  return {
      formField("Nome......:", 4, 7, 4, 19, "TNOME", "@!"),
      shownField("Codigo....:", 6, 7, 6, 19, "TCODIGO"),
      formField("Endereço..:"_cp, 8, 7, 8, 19, "TENDERECO", "@!"),
      formField("Cidade....:", 10, 7, 10, 19, "TCIDADE", "@!"),
      formField("Cep.......:", 12, 7, 12, 19, "TCEP", "99.999-999"),
      formField("Estado....:", 12, 30, 12, 42, "TESTADO", "@!"),
      formField("Telefone..: (0xx)", 14, 7, 14, 25, "TFONE", "99 999-9999"),
      formField("Fax..: (0xx)", 14, 39, 14, 52, "TFAX", "99 999-9999"),
  };
}

}  // namespace registers
