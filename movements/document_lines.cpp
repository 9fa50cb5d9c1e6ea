/*
 * Lays out the lines of a counter document in fixed columns and totals them. The print loop walks
 * the current area's view and hands the same field references to the line text and to the sum, so
 * both use one discounted value. The caller must have selected the area and its filter beforehand.
 */
#include "movements/document_lines.h"

#include <cmath>
#include <string>

#include "print_run/print_layout.h"
#include "print_run/print_output.h"

namespace movements {

namespace {

constexpr std::string_view kHeading = "Mercadoria                     Preco     Qtde   Total  ";
constexpr std::string_view kRule = "------------------------------ --------- ---- ---------";

// "0007" for 7, "2345" for 12345.
std::string lastFourDigits(double qtde) {
  // Rounds to a whole number and drops the sign, so -7 gives "0007".
  std::string digits = std::to_string(std::llabs(std::llround(qtde)));
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits.substr(digits.size() - 4);
}

}  // namespace

DocumentFields DocumentFields::of(const engine::Workspace& w) {
  return {w.field("MERCADORIA"), w.field("XPRECO"), w.field("QTDE"), w.field("DESCONTO")};
}

double lineValue(const DocumentFields& line) {
  // For 2 at 12.50 with 10 percent off: 25.00 gross, less 2.50, gives 22.50.
  const double gross = line.qtde.num() * line.xpreco.num();
  return gross - gross * line.desconto.num() / 100;
}

std::string documentLine(const DocumentFields& line) {
  std::string text(line.mercadoria.stored().substr(0, 30));
  text.resize(30, ' ');
  text += ' ';
  print::appendMoney(text, line.xpreco.num());
  text.append(" ").append(lastFourDigits(line.qtde.num())).append(" ");
  print::appendMoney(text, lineValue(line));
  return text;
}

int printDocumentLines(std::string_view totalLabel) {
  auto& w = engine::db();
  print::printAt(7, 0, kHeading);
  print::printAt(8, 0, kRule);
  int row = 9;
  double total = 0;
  const long position = w.recno();
  // Resolved once before the loop: these are references, not values, and read whichever record
  // skip() has reached.
  const DocumentFields line = DocumentFields::of(w);
  for (w.goTop(); !w.eof(); w.skip()) {
    print::printAt(row++, 0, documentLine(line));
    total += lineValue(line);
  }
  w.go(position);
  print::printAt(row++, 0, kRule);
  std::string label(totalLabel);
  label.resize(46, ' ');
  print::printAt(row, 0, label + print::money(total));
  return row;
}

}  // namespace movements
