/*
 * Turns numbers, dates and the shop's heading into report text, and breaks long reports into
 * pages. The formatting helpers only build strings; MONTACAB and PagedLines place theirs through
 * printAt, where going back to a lower row starts a new sheet.
 */
#include "reports/print/print_layout.h"

#include <cstdio>

#include "core/picture.h"

#include "core/cp850.h"
#include "reports/print/print_output.h"
#include "store/catalogue.h"
#include "store/engine/workspace.h"

using namespace core::literals;

namespace print {

namespace {

constexpr int kPageBreakRow = 50;

// A number with its decimals and no separators, as wide as it needs (at least `width`).
std::string fullWidth(double v, int width, int decimals) {
  char buffer[64];
  double rounded = core::roundHalfAway(v, decimals);
  if (rounded == 0) rounded = 0;  // no "-0.00"
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, rounded);
  return buffer;
}

}  // namespace

std::string dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }
std::string boxRule(int n) { return std::string(static_cast<std::size_t>(n), kBoxRule); }

void MONTACAB() {
  engine::Workspace& w = engine::db();
  const int remembered = w.currentArea();
  w.select(store::kConfig);
  w.goTop();
  printAt(0, 0, w.str("CAB"));
  printAt(1, 0, w.str("CAB1"));
  printAt(2, 0, w.str("CAB2"));
  printAt(3, 0, dashes(78));
  w.select(remembered);
}

std::string money(double amount) {
  const std::string pictured = core::transform(core::Value::number(amount, 10, 2), "99,999.99");
  // An amount too large for the picture comes back as asterisks; 123456.78 is then printed without
  // separators as 123456.78 instead.
  if (pictured.find('*') == std::string::npos) return pictured;
  return fullWidth(amount, 9, 2);
}

void appendColumn(std::string& line, std::string_view next) {
  if (!line.empty() && line.back() != ' ' && !next.empty() && next.front() != ' ') line += ' ';
  line += next;
}

std::string natural(const core::Value& number) {
  const core::Number n = number.number();
  return fullWidth(n.value, n.width, n.decimals);
}

std::string zeroFilled(const core::Value& number) {
  std::string text = natural(number);
  const bool negative = text.find('-') != std::string::npos;
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '-') digits += c;
  // The minus sign takes one of the places: -42 in width 6 leaves 5 places for digits, so 000 is
  // put before 42 and the result is -00042.
  const std::size_t width = text.size() - (negative ? 1 : 0);
  return (negative ? "-" : "") + std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

void addRounded(double& total, double amount) { total += core::roundHalfAway(amount, 2); }

const std::array<std::string, 12>& MESES() {
  static const std::array<std::string, 12> names = {
      "Janeiro", "Fevereiro", std::string("Março"_cp), "Abril", "Maio", "Junho", "Julho",
      "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
  return names;
}

std::string placeAndDate(const core::Date& day) {
  return "Lavrena - MG, " + std::to_string(day.day()) + " de " + MESES()[static_cast<std::size_t>(day.month() - 1)] +
         " de " + std::to_string(day.year());
}

bool PagedLines::next(double carried) {
  ++linha_;
  return breakIfFull(carried);
}

bool PagedLines::breakIfFull(double carried) {
  // Only row 50 exactly breaks the page, so rows are counted one at a time. Restarting at 1 makes
  // the caller's next printAt go up from row 51, which ejects the sheet.
  if (linha_ != kPageBreakRow) return false;
  printAt(kPageBreakRow, 0, dashes(79));
  printAt(kPageBreakRow + 1, 0, "Valor a transportar para a folha seguinte: R$ " + money(carried));
  linha_ = 1;
  return true;
}

}  // namespace print
