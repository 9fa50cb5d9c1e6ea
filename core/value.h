// The values that fields, edit buffers and screen output share: character (code page 850),
// numeric (with the display width and decimals it is shown in), date, logical, or nil.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/date.h"

namespace core {

// A number that remembers how it is shown "in its natural width". A table field gives its own
// width and decimals; a computed whole number is ten wide.
struct Number {
  double value = 0;
  int width = 10;
  int decimals = 0;
};

enum class Type { Nil, Character, Numeric, Date, Logical };

// The character types: a lone character is neither a number nor a text of one byte.
template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
                        std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// The types a plain number comes from: integers and floating point, never bool or a character.
template <class T>
concept PlainNumber = std::is_arithmetic_v<T> && !std::same_as<T, bool> && !CharacterType<T>;

class Value {
 public:
  Value() = default;
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Number n) : v_(n) {}
  Value(Date d) : v_(d) {}
  // A logical comes only from a bool itself: a number, a pointer or anything else that C++
  // would turn into a bool never becomes one.
  template <std::same_as<bool> B>
  Value(B b) : v_(b) {}
  // A plain number is a computed number: ten wide, no decimals (Value::number gives others).
  template <PlainNumber N>
  Value(N n) : v_(Number{static_cast<double>(n), 10, 0}) {}
  template <CharacterType C>
  Value(C) = delete;
  Value(std::nullptr_t) = delete;
  static Value number(double v, int width = 10, int decimals = 0) { return Value(Number{v, width, decimals}); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNil() const { return type() == Type::Nil; }
  bool isCharacter() const { return type() == Type::Character; }
  bool isNumeric() const { return type() == Type::Numeric; }
  bool isDate() const { return type() == Type::Date; }
  bool isLogical() const { return type() == Type::Logical; }

  // Accessors give the type's empty value when the value holds another type.
  const std::string& str() const;
  double num() const { return isNumeric() ? std::get<Number>(v_).value : 0.0; }
  Number number() const { return isNumeric() ? std::get<Number>(v_) : Number{}; }
  core::Date date() const { return isDate() ? std::get<core::Date>(v_) : core::Date(); }
  bool logical() const { return isLogical() && std::get<bool>(v_); }

  // The value shown in its natural form: text as it is, a number right-aligned in its width
  // and decimals (asterisks when it does not fit), a date as dd/mm/yyyy, a logical as T or F.
  std::string natural() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, std::string, Number, core::Date, bool> v_;
};

// Rounds half away from zero to the given decimals (money: two).
double roundHalfAway(double v, int decimals);

// A number right-aligned in width with the given decimals, rounded half away from zero;
// asterisks of the whole width when it does not fit.
std::string formatNumber(double v, int width, int decimals);

}  // namespace core
