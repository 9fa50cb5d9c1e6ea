#include "core/value.h"

#include <cmath>

#include "core/fixed_text.h"

namespace core {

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

double roundHalfAway(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double x = v * scale;
  // From 2^52 on a double has no fraction left to round, and v * scale may have overflowed.
  if (!(std::fabs(x) < 4503599627370496.0)) return v;
  // A nudge of a few units in the last place keeps 2.675 (stored as 2.67499...) rounding up.
  const double nudged = x + std::copysign(std::fabs(x) * 1e-12 + 1e-9, x);
  return std::round(nudged) / scale;
}

std::string formatNumber(double v, int width, int decimals) {
  if (width <= 0) return {};
  // An infinity or NaN (a damaged table's "inf") fits no width: never its name, never stored.
  if (!std::isfinite(v)) return std::string(static_cast<std::size_t>(width), '*');
  double r = roundHalfAway(v, decimals);
  if (r == 0) r = 0;  // no "-0"
  std::string s = fixedText(r, decimals < 0 ? 0 : decimals);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

}  // namespace core
