// The pieces every printed document shares: the page header, money and numbers as printed,
// rules, the month names and the place-and-date line, and the line counter of the reports that
// break pages themselves.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/date.h"
#include "core/value.h"

namespace print {

inline constexpr char kBoxRule = '\xC4';  // "─" in code page 850
inline constexpr std::string_view kFoot = "Controle de estoque 1.05";

std::string dashes(int n);      // n × "-"
std::string boxRule(int n);     // n × "─"

// CAB, CAB1 and CAB2 of the settings record on rows 0 to 2, as stored, and 78 × "-" on row 3.
// The current work area is left as it was.
void MONTACAB();

// An amount as printed with "99,999.99". A printed document never shows asterisks or loses a
// digit: an amount that does not fit keeps its nine positions without the thousands separator
// (123456.78), and one still wider is written in full (1234567.89), pushing what follows right.
std::string money(double amount);
void appendMoney(std::string& line, double amount);

// A line's next column: `next` follows `line` with one blank between them whatever their
// widths. A column that opens with its own blanks (an amount narrower than its picture) follows
// as it stands; one that fills its width (12,345.67, or 123456.78 printed without separator)
// gets the blank, so two amounts never run together.
void appendColumn(std::string& line, std::string_view next);

// A table number (a field's Value) in its natural width, and zero-filled in that width
// (a field of width 6 holding 12 gives 000012; negative: -00012). Never asterisks: a number
// wider than its width is written in full.
std::string natural(const core::Value& number);
std::string zeroFilled(const core::Value& number);
void appendNatural(std::string& line, const core::Number& number);
void appendZeroFilled(std::string& line, const core::Number& number);

// Adds an amount rounded half away from zero to two decimals, so that a total equals the sum
// of the amounts printed on its lines.
void addRounded(double& total, double amount);

// "Janeiro" ... "Dezembro", by month number 1 to 12.
const std::array<std::string, 12>& MESES();
// "Lavrena - MG, 5 de Março de 2024".
std::string placeAndDate(const core::Date& day);

// The line counter `LINHA` of a report that breaks pages at 50: after each body line, next()
// adds one; on reaching 50 it prints 79 × "-" on row 50, "Valor a transportar para a folha
// seguinte: R$ " + the carried total on row 51, sets the counter to 1 and answers true, so the
// report prints its column heading again (the write at row 1 begins the next page).
class PagedLines {
 public:
  explicit PagedLines(int first) : linha_(first) {}
  int row() const { return linha_; }
  void advance(int rows = 1) { linha_ += rows; }  // headings and totals: no page break
  bool next(double carried);
  // The same break without adding one: for a report that tests the counter after records it
  // does not print (the inventories leave quantity 0 out but still test the counter).
  bool breakIfFull(double carried);

 private:
  int linha_;
};

}  // namespace print
