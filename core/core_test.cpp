#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/color.h"
#include "core/cp850.h"
#include "core/date.h"
#include "core/value.h"
#include "core/wrap_lines.h"

namespace core {
namespace {

using namespace core::literals;

TEST(Cp850, LiteralsConvertAtCompileTime) {
  constexpr std::string_view s = "Saídas"_cp;
  static_assert(s.size() == 6);
  EXPECT_EQ(static_cast<unsigned char>(s[2]), 0xA1);
  EXPECT_EQ("─"_cp, std::string_view("\xC4", 1));
  EXPECT_EQ(cp850ToUtf8("Não"_cp), "Não");
  EXPECT_EQ(utf8ToCp850("Configuração"), std::string("Configuração"_cp));
  EXPECT_EQ(cp850ToUnicode(1), U'\u263A');
}

TEST(Cp850, UpperCasesAccentedLetters) {
  EXPECT_EQ(upper("feijão ç"_cp), std::string("FEIJÃO Ç"_cp));
}

// One centring for boxes, buttons, captions, the message line and the loading screen. The
// copies it replaced disagreed on a negative width (a button narrower than its brackets): one
// answered the whole text, spilling past the button.
TEST(Cp850, CentresByCodePageBytesAndCutsToTheWidth) {
  struct Case {
    std::string_view text;
    int width;
    std::string_view padded;
    int column;
  } cases[] = {
      {"abc", 7, "  abc  ", 2},
      {"abc", 6, " abc  ", 1},                 // the odd blank goes right
      {"Saídas"_cp, 8, " Saídas "_cp, 1},      // six characters, not seven UTF-8 bytes
      {"abcdef", 4, "abcd", 0},                // cut, never shifted left of the start
      {"abc", 0, "", 0},
      {"abc", -1, "", 0},
      {"", 3, "   ", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(padCentred(c.text, c.width), c.padded) << c.text << " in " << c.width;
    EXPECT_EQ(centredColumn(c.width, static_cast<int>(c.text.size())), c.column) << c.text << " in " << c.width;
  }
  EXPECT_EQ(centredColumn(80, 58), 11);  // the loading line "[ Controle de estoque 1.05 - ... ]"
}

TEST(Date, ParsesShowsAndStores) {
  auto d = Date::parseDisplay("31/12/2026");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->stored(), "20261231");
  EXPECT_EQ(d->plusDays(1).display(), "01/01/2027");
  EXPECT_FALSE(Date::parseDisplay("31/02/2005"));
  EXPECT_TRUE(Date::parseDisplay("  /  /    ")->empty());
  EXPECT_TRUE(Date::parseStored("        ")->empty());
  EXPECT_EQ(Date().display(), "          ");
  EXPECT_LT(Date(), *Date::fromYmd(1900, 1, 1));
}

// Days all over the calendar (every eleventh: each day of the month in turn) are shown and
// stored with their own day, month and year, zero-padded.
TEST(Date, EveryDayShowsAndStoresItsOwnDigits) {
  const Date first = *Date::fromYmd(1, 1, 1), last = *Date::fromYmd(9999, 12, 31);
  for (Date d = first; d <= last; d = d.plusDays(11)) {
    char shown[16], stored[16];
    std::snprintf(shown, sizeof shown, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    std::snprintf(stored, sizeof stored, "%04d%02d%02d", d.year(), d.month(), d.day());
    ASSERT_EQ(d.display(), shown);
    ASSERT_EQ(d.stored(), stored);
  }
  EXPECT_EQ(first.plusDays(-1).stored(), "00001231");  // before the calendar: still its digits
}

TEST(Numbers, RoundHalfAwayAndNaturalWidth) {
  EXPECT_DOUBLE_EQ(roundHalfAway(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(roundHalfAway(-2.5, 0), -3);
  EXPECT_EQ(formatNumber(42, 10, 0), "        42");
  EXPECT_EQ(formatNumber(123456, 5, 0), "*****");
  EXPECT_EQ(Value::number(3.5, 8, 2).natural(), "    3.50");
}

// Half away from zero on the decimal digits the number stands for, up to the largest amount the
// calculator's twelve-digit mask shows: a nudge that grew with the value once turned
// 5000000000 into 5000000000.01 and 99999999999 into 99999999999.10.
TEST(Numbers, RoundHalfAwayOnTheDecimalDigits) {
  const struct {
    double value;
    int decimals;
    const char* shown;  // formatNumber(value, 18, decimals), leading blanks dropped
  } cases[] = {
      {0.005, 2, "0.01"},
      {-0.005, 2, "-0.01"},
      {0.00499, 2, "0.00"},
      {0.0049999999, 2, "0.00"},
      {1.005, 2, "1.01"},  // stored as 1.00499999999999989...
      {2.505, 2, "2.51"},
      {-2.505, 2, "-2.51"},
      {2.675, 2, "2.68"},
      {999.995, 2, "1000.00"},
      {0.1 + 0.2, 2, "0.30"},
      {1.15 * 3, 2, "3.45"},  // 3.4499999999999997 in binary
      {3 * 0.125, 2, "0.38"},
      {123456.785, 2, "123456.79"},
      {5000000000.0, 2, "5000000000.00"},
      {4999999999.995, 2, "5000000000.00"},
      {-4999999999.995, 2, "-5000000000.00"},
      {4999999999.994, 2, "4999999999.99"},
      {99999999999.0, 2, "99999999999.00"},
      {999999999999.99, 2, "999999999999.99"},
      {-999999999999.99, 2, "-999999999999.99"},
      {999999999999.0, 2, "999999999999.00"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.4999999, 0, "0"},
      {12345678901234.5, 0, "12345678901235"},
      {0.0, 2, "0.00"},
      {-0.001, 2, "0.00"},  // no "-0.00"
  };
  for (const auto& c : cases) {
    std::string shown = formatNumber(c.value, 18, c.decimals);
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(shown, c.shown) << "value " << c.value << " to " << c.decimals << " decimals";
    EXPECT_EQ(roundHalfAway(c.value, c.decimals), std::strtod(c.shown, nullptr)) << "value " << c.value;
  }
}

TEST(Color, ParsesPairsAndEntries) {
  EXPECT_EQ(parseColor("n/w*"), 0xF0);
  EXPECT_EQ(parseColor("N*/W"), 0xF0);
  EXPECT_EQ(parseColor("W+/BG"), 0x3F);
  EXPECT_EQ(parseColor("gr+/r"), 0x4E);
  EXPECT_EQ(parseColor(""), 0x07);
  EXPECT_EQ(colorEntry("n/w*,n/g,,,n/w", 1), "n/g");
  EXPECT_EQ(colorEntry("n/w*,n/g,,,n/w", 4), "n/w");
  EXPECT_EQ(colorEntry("n/w*", 1), "");
}

}  // namespace
}  // namespace core
