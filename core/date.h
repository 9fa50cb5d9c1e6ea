// A calendar date with an empty state: shown as dd/mm/yyyy (blanks when empty), stored in
// table files as YYYYMMDD (eight blanks when empty). Empty dates sort before every real date.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class Date {
 public:
  constexpr Date() = default;  // empty
  static std::optional<Date> fromYmd(int year, int month, int day);  // nullopt when not a real date

  // "dd/mm/yyyy": blanks (or "  /  /    ") give an empty date; anything else that is not a
  // real calendar date gives nullopt.
  static std::optional<Date> parseDisplay(std::string_view text);
  // "YYYYMMDD": blanks give an empty date; a malformed value gives nullopt.
  static std::optional<Date> parseStored(std::string_view text);

  bool empty() const { return days_ == kEmpty; }
  int year() const;
  int month() const;
  int day() const;

  std::string display() const;  // "dd/mm/yyyy", or 10 blanks when empty
  std::string stored() const;   // "YYYYMMDD", or 8 blanks when empty

  Date plusDays(long n) const;                   // empty stays empty
  long daysSince(const Date& other) const;       // *this - other; 0 when either is empty

  friend bool operator==(const Date&, const Date&) = default;
  friend auto operator<=>(const Date& a, const Date& b) { return a.days_ <=> b.days_; }

 private:
  static constexpr long kEmpty = -2147483647L;
  explicit Date(long days) : days_(days) {}
  long days_ = kEmpty;  // days since 1970-01-01
};

}  // namespace core
