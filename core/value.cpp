#include "core/value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/decimal_units.h"
#include "core/fixed_text.h"

namespace core {

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

const std::string& Value::str() const {
  static const std::string kEmpty;
  return isCharacter() ? std::get<std::string>(v_) : kEmpty;
}

std::string Value::natural() const {
  switch (type()) {
    case Type::Character: return str();
    case Type::Numeric: { auto n = number(); return formatNumber(n.value, n.width, n.decimals); }
    case Type::Date: return date().display();
    case Type::Logical: return logical() ? "T" : "F";
    case Type::Nil: break;
  }
  return "NIL";
}

// Rounding is decided on the number's decimal digits, not on its binary value: 2.675 is stored
// as 2.67499999999999982236431605997495353221893310546875, yet it is the 2.675 that was typed
// or computed. Fifteen significant digits give back every decimal a double holds exactly
// (every field and the calculator's twelve-digit mask need at most fourteen) and drop the
// binary noise of sums and products (0.1 + 0.2 is 0.30000000000000004).
double roundHalfAway(double v, int decimals) {
  if (!std::isfinite(v) || v == 0 || decimals > 22 || decimals < -22) return v;
  std::uint64_t units = 0;
  if (decimals >= 0) {
    const std::optional<DecimalUnits> rounded = decimalUnits(v, decimals);
    if (!rounded) return v;  // nothing below the position: already exact
    units = rounded->units;
  } else {
    int kept = 0;
    units = halfAwayUnits(std::fabs(v), decimals, kept);
    if (kept >= kSignificantDigits) return v;
  }
  // units and 10^|decimals| are exact doubles, so one division or product rounds correctly.
  const double scale = kPowersOfTen[decimals < 0 ? -decimals : decimals];
  const double magnitude = decimals < 0 ? static_cast<double>(units) * scale : static_cast<double>(units) / scale;
  return std::copysign(magnitude, v);
}

std::string formatNumber(double v, int width, int decimals) {
  if (width <= 0) return {};
  // An infinity or NaN (a damaged table's "inf") fits no width: never its name, never stored.
  if (!std::isfinite(v)) return std::string(static_cast<std::size_t>(width), '*');
  std::string s;
  if (const std::optional<DecimalUnits> rounded = decimalUnits(v, decimals)) {
    appendUnits(s, *rounded);
  } else {
    double r = roundHalfAway(v, decimals);
    if (r == 0) r = 0;  // no "-0"
    s = fixedText(r, decimals < 0 ? 0 : decimals);
  }
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace core
