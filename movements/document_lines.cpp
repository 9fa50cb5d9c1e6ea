#include "movements/document_lines.h"

#include <cmath>
#include <string>

#include "reports/print/print_layout.h"
#include "reports/print/print_output.h"

namespace movements {

namespace {

constexpr std::string_view kHeading = "Mercadoria                     Preco     Qtde   Total  ";
constexpr std::string_view kRule = "------------------------------ --------- ---- ---------";

// "0007" for 7, "2345" for 12345.
std::string lastFourDigits(double qtde) {
  std::string digits = std::to_string(std::llabs(std::llround(qtde)));
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits.substr(digits.size() - 4);
}

}  // namespace

double lineValue(engine::Workspace& w) {
  const double gross = w.num("QTDE") * w.num("XPRECO");
  return gross - gross * w.num("DESCONTO") / 100;
}

std::string documentLine(engine::Workspace& w) {
  std::string name = w.str("MERCADORIA");
  name.resize(30, ' ');
  return name + " " + print::money(w.num("XPRECO")) + " " + lastFourDigits(w.num("QTDE")) + " " +
         print::money(lineValue(w));
}

int printDocumentLines(std::string_view totalLabel) {
  auto& w = engine::db();
  print::printAt(7, 0, kHeading);
  print::printAt(8, 0, kRule);
  int row = 9;
  double total = 0;
  const long position = w.recno();
  for (w.goTop(); !w.eof(); w.skip()) {
    print::printAt(row++, 0, documentLine(w));
    total += lineValue(w);
  }
  w.go(position);
  print::printAt(row++, 0, kRule);
  std::string label(totalLabel);
  label.resize(46, ' ');
  print::printAt(row, 0, label + print::money(total));
  return row;
}

}  // namespace movements
