// Money as the inventory totals print it.
#pragma once

#include <string>

namespace reports {

// The amount cut (not rounded) after its second decimal and printed with "99,999.99":
// 1234.567 gives " 1,234.56", 0 gives "     0.00".
std::string FLOAT_POINT(double number);

}  // namespace reports
