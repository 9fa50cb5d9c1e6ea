#include "core/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// 2^240, exactly as a double holds it: 73 digits.
const std::string k2To240 = "1766847064778384329583297500742918515827483896875618958121606201292619776";

struct Case {
  Value value;
  std::string picture;
  std::string expected;
};

TEST(Transform, FormatsValuesByPicture) {
  const Case cases[] = {
      {Value::number(12.5, 8, 2), "99,999.99", "    12.50"},
      {Value::number(1234.5, 8, 2), "99,999.99", " 1,234.50"},
      {Value::number(0, 8, 2), "99,999.99", "     0.00"},
      {Value::number(100000, 10, 2), "99,999.99", "*********"},
      {Value::number(2.675, 8, 2), "99,999.99", "     2.68"},
      {Value::number(-3.5, 8, 2), "99,999.99", "    -3.50"},
      // The sign touches the digits, also where the thousands comma is left blank.
      {Value::number(-234, 8, 2), "99,999.99", "  -234.00"},
      {Value::number(-1234, 8, 2), "99,999.99", "-1,234.00"},
      {Value::number(-999, 4, 0), "9,999", " -999"},
      // A damaged table's "inf" or "nan" fits no picture and no width.
      {Value::number(kInf, 8, 2), "99,999.99", "*********"},
      {Value::number(-kInf, 8, 2), "@E 99,999.99", "*********"},
      {Value::number(std::nan(""), 8, 2), "", "********"},
      {Value::number(kInf, 5, 0), "", "*****"},
      // Huge numbers: rounding does not overflow them into infinity, and no digit is lost.
      {Value::number(4.5e307, 32, 11), "", std::string(32, '*')},
      {Value::number(std::ldexp(1.0, 240), 80, 0), "", std::string(7, ' ') + k2To240},
      {Value::number(std::ldexp(1.0, 240), 80, 0), std::string(80, '9'), std::string(7, ' ') + k2To240},
      {Value::number(1234567.891, 12, 2), "@E 999,999,999,999.99", "      1.234.567,89"},
      {Value::number(7, 3, 0), "999", "  7"},
      {Value::number(15, 2, 0), "99", "15"},
      {Value("abc"), "@!", "ABC"},
      {Value("12.345-678"), "99.999-999", "12.345-678"},
      {Value("s"), "!", "S"},
      {Value("12345678"), "99999999", "12345678"},
      {Value::number(42, 6, 0), "", "    42"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transform(c.value, c.picture), c.expected) << "picture " << c.picture << " value " << c.value.natural();
}

}  // namespace
}  // namespace core
