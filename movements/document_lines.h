// The body every counter document shares: the column heading on rows 7 and 8, one line per
// sale line of the current view, the closing rule and the total line.
#pragma once

#include <string>
#include <string_view>

#include "engine/workspace.h"

namespace movements {

// The fields of the sale lines a document reads, resolved in the current area.
struct DocumentFields {
  engine::FieldRef mercadoria, xpreco, qtde, desconto;
  static DocumentFields of(const engine::Workspace& w);
};

// Columns 0-29 MERCADORIA, 31-39 XPRECO, 41-44 the last four digits of QTDE zero-filled,
// 46-54 the line value net of DESCONTO percent.
std::string documentLine(const DocumentFields& line);
// QTDE * XPRECO less DESCONTO percent of it.
double lineValue(const DocumentFields& line);

// Heading at rows 7 and 8, the lines of the current area's view from its first line from row
// 9, a rule and `totalLabel` padded to column 46 with the exact total. Answers the total line's
// row. The area's record is put back where it stood.
int printDocumentLines(std::string_view totalLabel);

}  // namespace movements
