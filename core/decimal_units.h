// A number rounded half away from zero on its decimal digits, held as a whole count of units of
// 10^-decimals, and written out from that count: the rounding of roundHalfAway and the text
// "%.*f" gives the rounded number, without printf's arbitrary-precision arithmetic, which a
// report pays once for every amount it prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace core {

inline constexpr int kSignificantDigits = 15;  // the digits of a number that rounding looks at

struct DecimalUnits {
  std::uint64_t units = 0;  // the rounded magnitude, in units of 10^-decimals
  int decimals = 0;
  bool negative = false;    // the number was below zero (a '-' is written only when units != 0)
};

// The number's kSignificantDigits digits rounded half away from zero at `decimals` (0 to 22)
// places. Nothing when the number is not finite, `decimals` is out of range, or as many digits
// as are looked at stand before that position (roundHalfAway then keeps the number as it is).
std::optional<DecimalUnits> decimalUnits(double v, int decimals);

// The same rounding read off the digits alone, for any position (`decimals` below zero: that
// many places left of the point). `kept` answers how many digits stood before the position:
// kSignificantDigits or more, nothing was taken; below zero, the number is below half a unit.
// Both answer 0.
std::uint64_t halfAwayUnits(double magnitude, int decimals, int& kept);

// The rounded number as "%.*f" writes it: at least one digit before the point, exactly
// `decimals` after it, a '-' first when negative and not zero. writeUnits writes it at `out`
// (room for kUnitsTextMax characters) and answers its length.
inline constexpr int kUnitsTextMax = 48;
int writeUnits(char* out, const DecimalUnits& n);
void appendUnits(std::string& out, const DecimalUnits& n);

}  // namespace core
