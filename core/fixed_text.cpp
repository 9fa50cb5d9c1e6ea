#include "core/fixed_text.h"

#include <cstdio>

namespace core {

std::string fixedText(double v, int decimals) {
  char buf[64];  // every number a field or a picture shows fits; reports format many
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  if (n < static_cast<int>(sizeof buf)) return std::string(buf, static_cast<std::size_t>(n));
  std::string s(static_cast<std::size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, "%.*f", decimals, v);
  return s;
}

}  // namespace core
