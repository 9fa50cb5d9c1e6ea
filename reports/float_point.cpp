#include "reports/float_point.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "print_run/print_layout.h"

namespace reports {

std::string FLOAT_POINT(double number) {
  // Cut the decimal text, not the binary value: 1234.56 is 1234.5599999... in binary, and
  // multiplying and truncating would lose a cent. Six decimals absorb the representation error.
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", number);
  std::string cut(text);
  const std::size_t point = cut.find('.');
  if (point != std::string::npos) cut.resize(point + 3);
  return print::money(std::strtod(cut.c_str(), nullptr));
}

}  // namespace reports
