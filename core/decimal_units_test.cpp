#include "core/decimal_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace core {
namespace {

std::string written(double v, int decimals) {
  const std::optional<DecimalUnits> n = decimalUnits(v, decimals);
  if (!n) return "none";
  std::string out;
  appendUnits(out, *n);
  return out;
}

TEST(DecimalUnits, RoundsHalfAwayOnTheDecimalDigitsAndWritesThem) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {2.675, 2, "2.68"},  // 2.67499999999999982... in binary
      {1.005, 2, "1.01"},
      {-2.505, 2, "-2.51"},
      {0.125, 2, "0.13"},  // exactly half in binary too
      {-0.125, 2, "-0.13"},
      {0.1 + 0.2, 2, "0.30"},
      {999.995, 2, "1000.00"},
      {0.05, 2, "0.05"},
      {0.004, 2, "0.00"},
      {-0.004, 2, "0.00"},  // rounds to zero: no sign
      {-0.0, 2, "0.00"},
      {0.0, 0, "0"},
      {7.5, 0, "8"},
      {-7.5, 0, "-8"},
      {12, 3, "12.000"},
      {1e-30, 2, "0.00"},
      {123456789012.345, 2, "123456789012.35"},  // beyond the quick range: read off the digits
      {99999999999999.0, 0, "99999999999999"},
      {0.5, 12, "0.500000000000"},
      {1e-10, 20, "0.00000000010000000000"},
      {0.5, 22, "none"},
      {1e15, 0, "none"},  // fifteen digits before the position: kept as it is
      {123456789012.3456, 4, "none"},
      {std::numeric_limits<double>::infinity(), 2, "none"},
      {std::nan(""), 2, "none"},
      {1.5, -1, "none"},
      {1.5, 23, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.value, c.decimals), c.text) << c.value << " at " << c.decimals;
}

// The units read off the product must be the ones the digits give, above all next to a half,
// where the product and the number's fifteen-digit value may fall on either side.
void expectSameAsDigits(double v, int decimals) {
  int kept = 0;
  const std::uint64_t digits = halfAwayUnits(std::fabs(v), decimals, kept);
  const std::optional<DecimalUnits> n = decimalUnits(v, decimals);
  if (kept >= kSignificantDigits) {
    EXPECT_FALSE(n) << v;
    return;
  }
  ASSERT_TRUE(n) << v;
  ASSERT_EQ(n->units, digits) << std::hexfloat << v << std::defaultfloat << " (" << v << ") at " << decimals;
}

TEST(DecimalUnits, TheQuickReadingAgreesWithTheDigits) {
  std::mt19937_64 random(20240305);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-8, 14), places(0, 9), cents(0, 99999999);
  for (int i = 0; i < 100000; ++i) {
    const int decimals = places(random);
    expectSameAsDigits(mantissa(random) * std::pow(10.0, exponent(random)), decimals);
    // Amounts as reports compute them: a quantity times a price in cents.
    const double amount = (cents(random) % 1000) * (cents(random) / 100.0);
    expectSameAsDigits(amount, decimals);
    expectSameAsDigits(-amount / 3, decimals);
  }
  for (int decimals = 0; decimals <= 9; ++decimals) {
    for (long k = 0; k < 20000; k += 7) {
      const double half = (static_cast<double>(k) + 0.5) / std::pow(10.0, decimals);
      double below = half, above = half;
      for (int ulps = 0; ulps < 4; ++ulps) {
        expectSameAsDigits(below, decimals);
        expectSameAsDigits(above, decimals);
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 1e300);
      }
    }
  }
}

// What is written is what "%.*f" writes of the rounded number.
TEST(DecimalUnits, WritesWhatPrintfWritesOfTheRoundedNumber) {
  std::mt19937_64 random(85);
  std::uniform_int_distribution<std::uint64_t> units(0, 99999999999999);
  std::uniform_int_distribution<int> places(0, 22), length(1, 14);
  for (int i = 0; i < 20000; ++i) {
    DecimalUnits n;
    n.units = units(random) % static_cast<std::uint64_t>(std::pow(10.0, length(random)));
    n.decimals = places(random);
    n.negative = i % 2 == 1;
    std::string out;
    appendUnits(out, n);
    const double rounded = std::copysign(static_cast<double>(n.units) / std::pow(10.0, n.decimals), n.negative ? -1 : 1);
    char expected[128];
    std::snprintf(expected, sizeof expected, "%.*f", n.decimals, rounded == 0 ? 0.0 : rounded);
    ASSERT_EQ(out, expected) << n.units << " units of 10^-" << n.decimals;
  }
}

}  // namespace
}  // namespace core
