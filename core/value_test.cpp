#include "core/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace core {
namespace {

// What may become a Value without being named. A number or a pointer once became a logical
// through C++'s conversion to bool: put("QTDE", 5) stored .T. and put(ptr) compiled.
static_assert(std::is_convertible_v<bool, Value>);
static_assert(std::is_convertible_v<int, Value>);
static_assert(std::is_convertible_v<double, Value>);
static_assert(std::is_convertible_v<const char*, Value>);
static_assert(std::is_convertible_v<std::string, Value>);
static_assert(!std::is_constructible_v<Value, int*>);
static_assert(!std::is_constructible_v<Value, const Value*>);
static_assert(!std::is_constructible_v<Value, void*>);
static_assert(!std::is_constructible_v<Value, std::nullptr_t>);  // was std::string(nullptr)
static_assert(!std::is_constructible_v<Value, char>);             // neither the number 65 nor "A"
static_assert(!std::is_constructible_v<Value, char32_t>);
static_assert(!std::is_constructible_v<Value, void (*)()>);

// A plain number is a computed number: numeric, ten wide, no decimals.
TEST(Value, PlainNumbersAreNumbersTenWide) {
  const struct {
    const char* name;
    Value value;
    double num;
    std::string natural;
  } cases[] = {
      {"int", 5, 5, "         5"},
      {"negative long", -3L, -3, "        -3"},
      {"unsigned", 7u, 7, "         7"},
      {"64-bit", std::int64_t{1234567890}, 1234567890, "1234567890"},
      {"byte-sized integer", std::uint8_t{200}, 200, "       200"},
      {"double", 2.5, 2.5, "         3"},  // rounded half away in the computed width
      {"float", 1.25f, 1.25, "         1"},
      {"too wide", 12345678901.0, 12345678901.0, "**********"},
      {"zero", 0, 0, "         0"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.value.isNumeric()) << c.name;
    EXPECT_EQ(c.value.num(), c.num) << c.name;
    EXPECT_EQ(c.value.number().width, 10) << c.name;
    EXPECT_EQ(c.value.number().decimals, 0) << c.name;
    EXPECT_EQ(c.value.natural(), c.natural) << c.name;
  }
}

TEST(Value, OnlyABoolIsALogical) {
  const bool yes = true;
  EXPECT_TRUE(Value(yes).isLogical());
  EXPECT_TRUE(Value(yes).logical());
  EXPECT_EQ(Value(false).natural(), "F");
  EXPECT_FALSE(Value(1).isLogical());
  EXPECT_FALSE(Value(0.0).isLogical());
  EXPECT_EQ(Value("T").type(), Type::Character);
}

// A width and decimals of its own come from Value::number; a plain number never takes them
// from anywhere else.
TEST(Value, NamedNumberKeepsItsWidthAndDecimals) {
  const Value v = Value::number(2.5, 6, 2);
  EXPECT_EQ(v.natural(), "  2.50");
  EXPECT_EQ(Value(2.5).number().value, v.number().value);
}

}  // namespace
}  // namespace core
