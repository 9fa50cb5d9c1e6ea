#include "core/decimal_units.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace core {

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Below this many units the product magnitude * 10^decimals is so close to the number's
// fifteen-digit value that the rounding can be read off the product (see quickUnits).
constexpr double kQuickLimit = 1e13;
// The fifteen-digit value differs from the number by at most 5e-15 of it, the product from the
// exact one by at most one rounding (1.2e-16): together less than 6e-15 of the product.
constexpr double kQuickError = 6e-15;

// The units read from the product when it is not too close to a half: the nearest whole number,
// which the fifteen-digit value shares. False when the digits must decide.
bool quickUnits(double magnitude, int decimals, std::uint64_t& units) {
  if (decimals > 9) return false;
  const double scaled = magnitude * kPowersOfTen[decimals];
  if (!(scaled < kQuickLimit)) return false;
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // exact: scaled < 2^53
  if (std::fabs(fraction - 0.5) <= scaled * kQuickError) return false;
  units = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

}  // namespace

std::uint64_t halfAwayUnits(double magnitude, int decimals, int& kept) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
  // text is "d.dddddddddddddde[+-]x": the digits d1..d15 stand for 0.d1..d15 * 10^(exponent + 1).
  const std::string_view shown(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t e = shown.find('e');
  char digits[kSignificantDigits];
  digits[0] = shown[0];
  for (std::size_t i = 2; i < e; ++i) digits[i - 1] = shown[i];
  int exponent = 0;
  std::from_chars(shown.data() + e + (shown[e + 1] == '+' ? 2 : 1), shown.data() + shown.size(), exponent);
  kept = exponent + 1 + decimals;  // digits before the rounding position
  if (kept >= kSignificantDigits || kept < 0) return 0;  // nothing below the position; below half a unit
  std::uint64_t units = 0;
  for (int i = 0; i < kept; ++i) units = units * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  if (digits[kept] >= '5') ++units;
  return units;
}

std::optional<DecimalUnits> decimalUnits(double v, int decimals) {
  if (!std::isfinite(v) || decimals < 0 || decimals > 22) return std::nullopt;
  DecimalUnits n;
  n.decimals = decimals;
  n.negative = std::signbit(v);
  const double magnitude = std::fabs(v);
  if (magnitude == 0 || quickUnits(magnitude, decimals, n.units)) return n;
  int kept = 0;
  n.units = halfAwayUnits(magnitude, decimals, kept);
  if (kept >= kSignificantDigits) return std::nullopt;
  return n;
}

int writeUnits(char* out, const DecimalUnits& n) {
  char digits[kUnitsTextMax];  // 20 digits of the count, 22 leading zeros at most
  int at = sizeof digits;
  std::uint64_t rest = n.units;
  do {
    digits[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (static_cast<int>(sizeof digits) - at <= n.decimals) digits[--at] = '0';
  const int whole = static_cast<int>(sizeof digits) - at - n.decimals;
  char* p = out;
  if (n.negative && n.units != 0) *p++ = '-';
  for (int i = 0; i < whole; ++i) *p++ = digits[at + i];
  if (n.decimals > 0) {
    *p++ = '.';
    for (int i = 0; i < n.decimals; ++i) *p++ = digits[at + whole + i];
  }
  return static_cast<int>(p - out);
}

void appendUnits(std::string& out, const DecimalUnits& n) {
  char text[kUnitsTextMax];
  out.append(text, static_cast<std::size_t>(writeUnits(text, n)));
}

}  // namespace core
