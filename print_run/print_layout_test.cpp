// Money, numbers and dates as printed, and the page header.
#include "print_run/print_layout.h"

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "core/picture.h"
#include "testing/print_fixture.h"

namespace print {
namespace {

using namespace core::literals;

TEST(PrintedMoney, FitsTheUsualPictureAndNeverPrintsAsterisksOrLosesDigits) {
  struct Case {
    double amount;
    const char* printed;
  } cases[] = {
      {0, "     0.00"},          {1234.567, " 1,234.57"},   {0.005, "     0.01"},
      {99999.99, "99,999.99"},   {-5, "    -5.00"},
      // Too wide for the separator: the same nine positions without it, then wider.
      {100000, "100000.00"},     {123456.78, "123456.78"},  {999999.99, "999999.99"},
      {1000000, "1000000.00"},   {-12345.67, "-12345.67"},  {-123456.7, "-123456.70"},
      // The sign touches the digits, in the comma's place when that is blank.
      {-0.5, "    -0.50"},       {-12.3, "   -12.30"},    {-123.45, "  -123.45"},
      {-1234.5, "-1,234.50"},    {-0.004, "     0.00"},   {2.675, "     2.68"},
      {12345678.9, "12345678.90"},
  };
  for (const Case& c : cases) EXPECT_EQ(money(c.amount), c.printed) << c.amount;
}

// Every amount the picture shows is printed as the picture shows it.
TEST(PrintedMoney, IsThePicturesTextWhereverItFits) {
  for (long cents = -10000000; cents <= 10000000; cents += 997) {
    for (double amount : {static_cast<double>(cents) / 100, static_cast<double>(cents) / 300}) {
      const std::string pictured = core::transform(core::Value::number(amount, 10, 2), "99,999.99");
      if (pictured.find('*') == std::string::npos) {
        ASSERT_EQ(money(amount), pictured) << amount;
      }
    }
  }
}

TEST(PrintedNumbers, NaturalWidthAndZeroFilled) {
  struct Case {
    double value;
    int width, decimals;
    const char* natural;
    const char* zeroFilled;
  } cases[] = {
      {12, 6, 0, "    12", "000012"},
      {7, 10, 0, "         7", "0000000007"},
      {-5, 7, 0, "     -5", "-000005"},
      {3.5, 8, 2, "    3.50", "00003.50"},
      {1234567, 6, 0, "1234567", "1234567"},  // wider than its field: written in full
  };
  for (const Case& c : cases) {
    const core::Value v = core::Value::number(c.value, c.width, c.decimals);
    EXPECT_EQ(natural(v), c.natural) << c.value;
    EXPECT_EQ(zeroFilled(v), c.zeroFilled) << c.value;
  }
}

TEST(PrintedTotals, RoundedLineAmountsAddUpToWhatTheLinesShow) {
  double total = 0;
  addRounded(total, 3 * 0.125);  // printed 0.38
  addRounded(total, 3 * 0.125);  // printed 0.38
  EXPECT_EQ(money(total), "     0.76");  // the exact sum would print 0.75
  addRounded(total, -3 * 0.125);  // printed -0.38: half away from zero
  EXPECT_EQ(money(total), "     0.38");
}

TEST(PlaceAndDate, DayWithoutLeadingZeroAndTheMonthsName) {
  EXPECT_EQ(placeAndDate(*core::Date::fromYmd(2024, 3, 5)), std::string("Lavrena - MG, 5 de Março de 2024"_cp));
  EXPECT_EQ(placeAndDate(*core::Date::fromYmd(2026, 12, 31)), "Lavrena - MG, 31 de Dezembro de 2026");
  EXPECT_EQ(MESES()[0], "Janeiro");
  EXPECT_EQ(boxRule(3), "\xC4\xC4\xC4");
}

using PageHeader = testing::PrintTest;

TEST_F(PageHeader, PrintsTheThreeStoredLinesAndARuleAndKeepsTheSelectedArea) {
  auto& w = engine::db();
  w.select(store::kConfig);
  w.goTop();
  ASSERT_TRUE(w.rlock());
  w.put("CAB", core::Value("Loja Modelo"));
  w.put("CAB2", core::Value("Rua Direita, 10"));
  w.unlock();
  w.select(store::kSaida);
  setDevice(Device::Printer, "CAB");
  MONTACAB();
  setDevice(Device::Screen);
  EXPECT_EQ(w.currentArea(), store::kSaida);
  const std::string blank70(70, ' ');
  EXPECT_EQ(testing::visible(onlyJob()), testing::visible(core::padRight("Loja Modelo", 70) + "\r\n" + blank70 +
                                                          "\r\n" + core::padRight("Rua Direita, 10", 70) + "\r\n" +
                                                          dashes(78)));
}

}  // namespace
}  // namespace print
