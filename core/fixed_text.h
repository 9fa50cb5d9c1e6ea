// A number as fixed-point text, the form that numbers on screen and in tables are built from.
#pragma once

#include <string>

namespace core {

// The number in "%.*f" form, every digit of it however long ("1e300" has 301).
std::string fixedText(double v, int decimals);

}  // namespace core
