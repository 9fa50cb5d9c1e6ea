#include "print_run/print_layout.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/cp850.h"
#include "core/decimal_units.h"
#include "engine/workspace.h"
#include "print_run/print_output.h"
#include "store/catalogue.h"

using namespace core::literals;

namespace print {

namespace {

constexpr int kPageBreakRow = 50;

// A number with its decimals and no separators, as "%.*f" writes it rounded half away from
// zero; answers its length. The room holds every digit of any double with a field's decimals.
constexpr std::size_t kFullTextRoom = 400;
int writeFullText(char (&text)[kFullTextRoom], double v, int decimals) {
  if (const std::optional<core::DecimalUnits> rounded = core::decimalUnits(v, decimals))
    return core::writeUnits(text, *rounded);
  double r = core::roundHalfAway(v, decimals);
  if (r == 0) r = 0;  // no "-0.00"
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, r);
  return std::clamp(length, 0, static_cast<int>(sizeof text) - 1);
}

// The same, as wide as it needs and at least `width`, blanks before it; `zeros` puts zeros in
// place of the blanks, after the sign ("  -12.50" becomes "-0012.50").
void appendFullWidth(std::string& out, double v, int width, int decimals, bool zeros = false) {
  char text[kFullTextRoom];
  const int length = writeFullText(text, v, decimals);
  const std::size_t pad = length < width ? static_cast<std::size_t>(width - length) : 0;
  const bool signFirst = zeros && pad > 0 && text[0] == '-';
  if (signFirst) out += '-';
  out.append(pad, zeros ? '0' : ' ');
  out.append(text + (signFirst ? 1 : 0), static_cast<std::size_t>(length - (signFirst ? 1 : 0)));
}

// The amount in the picture "99,999.99" when it fits it: the integer digits right-aligned in
// the five places with the comma before the last three, a lone 0 before the point, the sign
// touching the digits (in the comma's place when it is blank). False when the picture would
// show asterisks.
bool appendPictured(std::string& out, double amount) {
  const std::optional<core::DecimalUnits> rounded = core::decimalUnits(amount, 2);
  if (!rounded || rounded->units >= 10000000) return false;
  const bool negative = rounded->negative && rounded->units != 0;
  char text[9] = {' ', ' ', ' ', ' ', ' ', ' ', '.', '0', '0'};
  const std::uint64_t cents = rounded->units % 100;
  text[7] = static_cast<char>('0' + cents / 10);
  text[8] = static_cast<char>('0' + cents % 10);
  constexpr int kDigitPlaces[] = {5, 4, 3, 1, 0};
  std::uint64_t whole = rounded->units / 100;
  int digits = 0;
  do {
    text[kDigitPlaces[digits++]] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (digits >= 4) text[2] = ',';
  if (negative) {
    constexpr int kSignPlace[] = {-1, 4, 3, 2, 0, -1};  // by the count of integer digits
    if (kSignPlace[digits] < 0) return false;
    text[kSignPlace[digits]] = '-';
  }
  out.append(text, sizeof text);
  return true;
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

void appendMoney(std::string& line, double amount) {
  if (!appendPictured(line, amount)) appendFullWidth(line, amount, 9, 2);
}

std::string money(double amount) {
  std::string text;
  appendMoney(text, amount);
  return text;
}

void appendColumn(std::string& line, std::string_view next) {
  if (!line.empty() && line.back() != ' ' && !next.empty() && next.front() != ' ') line += ' ';
  line += next;
}

void appendNatural(std::string& line, const core::Number& n) { appendFullWidth(line, n.value, n.width, n.decimals); }

void appendZeroFilled(std::string& line, const core::Number& n) {
  appendFullWidth(line, n.value, n.width, n.decimals, true);
}

std::string natural(const core::Value& number) {
  std::string text;
  appendNatural(text, number.number());
  return text;
}

std::string zeroFilled(const core::Value& number) {
  std::string text;
  appendZeroFilled(text, number.number());
  return text;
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
  if (linha_ != kPageBreakRow) return false;
  printAt(kPageBreakRow, 0, dashes(79));
  printAt(kPageBreakRow + 1, 0, "Valor a transportar para a folha seguinte: R$ " + money(carried));
  linha_ = 1;
  return true;
}

}  // namespace print
