#include "core/picture.h"

#include <gtest/gtest.h>

namespace core {
namespace {

struct Case {
  Value value;
  const char* picture;
  const char* expected;
};

TEST(Transform, FormatsValuesByPicture) {
  const Case cases[] = {
      {Value::number(12.5, 8, 2), "99,999.99", "    12.50"},
      {Value::number(1234.5, 8, 2), "99,999.99", " 1,234.50"},
      {Value::number(0, 8, 2), "99,999.99", "     0.00"},
      {Value::number(100000, 10, 2), "99,999.99", "*********"},
      {Value::number(2.675, 8, 2), "99,999.99", "     2.68"},
      {Value::number(-3.5, 8, 2), "99,999.99", "    -3.50"},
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
