// Small builders for the register forms' descriptions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "registers/register_pattern.h"

namespace registers {

// An entry field after its label.
FormField formField(std::string_view label, int labelRow, int labelCol, int row, int col, std::string buffer,
                    std::string picture = "");
// The code, written after its label as a plain value.
FormField shownField(std::string_view label, int labelRow, int labelCol, int row, int col, std::string buffer);
// An exit check accepting only a one-character buffer holding one of `accepted`.
std::function<bool(toolkit::GetField&, Buffers&)> acceptOnly(std::string buffer, std::string accepted);

// The first eight fields of the clients and employees forms, laid out alike on rows 4 to 14:
// name, code, address, city, postal code, state, telephone and fax.
std::vector<FormField> personFields();

// The help line of the suppliers, clients and employees registers.
inline constexpr std::string_view kPlainHelpLine = "   F1 - Novo / F2 - Alterar / F3 - Excluir / F4 - Imprimir";

}  // namespace registers
