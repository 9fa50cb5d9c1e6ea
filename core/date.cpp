/*
 * Turns dates into a day count and back, and reads and writes their two text forms. Parsing splits
 * the text into numbers and hands them to fromYmd, which refuses impossible dates before
 * daysFromCivil counts the days; the accessors and the writers go back through civilFromDays. Day
 * arithmetic works on the count alone and is not range-checked, so the writers have a second path
 * for years outside 1 to 9999. The empty date is a reserved count, tested before it could be
 * converted.
 */
#include "core/date.h"

#include <cstdio>

namespace core {

namespace {

// Howard Hinnant's civil-date algorithms.
long daysFromCivil(int y, int m, int d) {
  // Years are counted from March, so a leap day falls last, and January and February belong to the
  // year before.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: for 1 May the month number is 2 and (153 * 2 + 2) / 5 = 61, the days of
  // March and April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void civilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  // Division truncates towards zero, so negative counts are shifted first to round down: -1 falls
  // in era -1, not 0.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365; the era's last day, 146096, gives 145999 / 365
  // = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

bool allBlankOrSeparators(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '/' && c != '\0') return false;
  return true;
}

std::optional<int> digits(std::string_view s) {
  int v = 0;
  bool any = false;
  for (char c : s) {
    // Blanks are skipped, so " 5" reads as 5; a field of blanks only is refused below.
    if (c == ' ') continue;
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    any = true;
  }
  if (!any) return std::nullopt;
  return v;
}

// The value in exactly `count` digits, leading zeros included (it has no more).
void putDigits(char* out, int value, int count) {
  // The value must not be negative, as its remainders would give characters below '0'.
  for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::optional<Date> Date::fromYmd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > daysInMonth(year, month)) return std::nullopt;
  return Date(daysFromCivil(year, month, day));
}

std::optional<Date> Date::parseDisplay(std::string_view text) {
  if (allBlankOrSeparators(text)) return Date();
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
  auto d = digits(text.substr(0, 2)), m = digits(text.substr(3, 2)), y = digits(text.substr(6, 4));
  if (!d || !m || !y) return std::nullopt;
  return fromYmd(*y, *m, *d);
}

std::optional<Date> Date::parseStored(std::string_view text) {
  if (allBlankOrSeparators(text)) return Date();
  if (text.size() != 8) return std::nullopt;
  auto y = digits(text.substr(0, 4)), m = digits(text.substr(4, 2)), d = digits(text.substr(6, 2));
  if (!d || !m || !y) return std::nullopt;
  return fromYmd(*y, *m, *d);
}

int Date::year() const { int y = 0, m = 0, d = 0; if (!empty()) civilFromDays(days_, y, m, d); return y; }
int Date::month() const { int y = 0, m = 0, d = 0; if (!empty()) civilFromDays(days_, y, m, d); return m; }
int Date::day() const { int y = 0, m = 0, d = 0; if (!empty()) civilFromDays(days_, y, m, d); return d; }

std::string Date::display() const {
  if (empty()) return std::string(10, ' ');
  int y, m, d;
  civilFromDays(days_, y, m, d);
  if (y < 1 || y > 9999) {  // reached only by adding days past the calendar's ends
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
    return buf;
  }
  char text[10];
  putDigits(text, d, 2);
  text[2] = '/';
  putDigits(text + 3, m, 2);
  text[5] = '/';
  putDigits(text + 6, y, 4);
  return std::string(text, sizeof text);
}

std::string Date::stored() const {
  if (empty()) return std::string(8, ' ');
  int y, m, d;
  civilFromDays(days_, y, m, d);
  // Year 10000 comes out with five digits, making nine characters, which parseStored refuses.
  if (y < 1 || y > 9999) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
  }
  char text[8];
  putDigits(text, y, 4);
  putDigits(text + 4, m, 2);
  putDigits(text + 6, d, 2);
  return std::string(text, sizeof text);
}

// Adding to the empty marker would turn it into an ordinary count.
Date Date::plusDays(long n) const { return empty() ? Date() : Date(days_ + n); }

long Date::daysSince(const Date& other) const {
  return empty() || other.empty() ? 0 : days_ - other.days_;
}

}  // namespace core
