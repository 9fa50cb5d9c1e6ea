// The printed quote, from the quote screen's F4, compared byte for byte with golden pages.
#include "movements/quote_print.h"

#include <gtest/gtest.h>

#include <string>

#include "movements/note_test_fixture.h"
#include "movements/quotes.h"
#include "print_run/print_output.h"
#include "store/catalogue.h"
#include "testing/memory_printer.h"
#include "testing/print_fixture.h"

namespace movements {
namespace {

using namespace terminal;
using testing::num;

// Sends print jobs to an in-memory printer and adds a goods item with a 10 percent promotion, so
// that the discount answer changes the amounts.
class QuotePrintTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    testing::ShopTest::SetUp();
    print::resetPrintOutput();
    print::setPrinter(&printer);
    bolo = addGoods("BOLO DE FUBA", 30, {{"XPRECO", num(5)}, {"PROMOCAO", num(10)}});
  }
  void TearDown() override {
    // Checked after each test: whichever way the run ended, output must be back on the screen.
    EXPECT_EQ(print::device(), print::Device::Screen);
    // The printer is a member of this fixture, so the print output must let go of it before it is
    // destroyed.
    print::setPrinter(nullptr);
    testing::ShopTest::TearDown();
  }
  // Lines of the open quote written straight into the table (inside a checkpoint).
  void quoteLines(int count) {
    // Quantities 1 to n at 1.50 give a total of 1.5 * n * (n + 1) / 2, which is 1,419.00 for 43
    // lines.
    for (int i = 1; i <= count; ++i) {
      const std::string name = "ITEM " + std::to_string(i);
      // FILTRO holds this visit's tag only once ORCAMENTO has claimed it, hence the checkpoint;
      // lines with another tag would be filtered out of the quote.
      add(store::kOrc, {{"CLIENTE", quoteState().FILTRO}, {"MERCADORIA", name}, {"QTDE", num(i)},
                        {"XPRECO", num(1.5)}, {"DESCONTO", num(0)}});
    }
  }
  // F4 in the quote list, both questions answered, the screen left.
  void printFromList(const char* discounts) {
    // The first Esc closes the quote list and the second the goods list, which ends ORCAMENTO.
    term.key(kF2).key(kF4).keys("s").keys(discounts).key(kEsc).key(kEsc);
  }
  std::string onlyJob(const char* title) {
    EXPECT_EQ(printer.jobs.size(), 1u);
    // A failed EXPECT does not stop the test, so front() needs this guard when nothing was
    // printed.
    if (printer.jobs.empty()) return {};
    EXPECT_EQ(printer.jobs.front().title, title);
    return printer.jobs.front().bytes;
  }

  print::MemoryPrinter printer;
  long bolo = 0;
};

TEST_F(QuotePrintTest, ATenPercentPromotionPrintsNineWithDiscountsAndTenWithout) {
  struct Case { const char* answer; const char* title; const char* golden; };
  // The quote is 2 at 5.00 with 10 percent off: 10.00 - 1.00 = 9.00 for "s", and the full 10.00
  // for "n".
  for (const Case c : {Case{"s", "PRINTDEC", "quote_with_discounts.prn"},
                       Case{"n", "PRINTSDEC", "quote_without_discounts.prn"}}) {
    // The fixture's printer serves both cases, and onlyJob expects a single job.
    printer.jobs.clear();
    // The search narrows the goods list, F1 asks for the quantity, and Ctrl+Y clears the zero
    // already in the field.
    term.keys("BOLO").key(kF1).key(kCtrlY).keys("2").key(kEnter);
    term.key(kF2).key(kF4);
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Deseja realmente imprimir orçamento ?")); });
    term.keys("s");
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Cancular descontos ?")); });
    term.keys(c.answer).key(kEsc).key(kEsc);
    ORCAMENTO();
    print::testing::expectGolden(onlyJob(c.title), "movements", c.golden);
  }
}

TEST_F(QuotePrintTest, SixtyLinesBreakThePageAfterTheFortyThirdAndCarryTheTotal) {
  // Queued ahead of the keys, so the lines are in the table before F2 opens the quote list.
  term.checkpoint([this] { quoteLines(60); });
  printFromList("n");
  ORCAMENTO();
  print::testing::expectGolden(onlyJob("PRINTSDEC"), "movements", "quote_60_lines.prn");
}

TEST_F(QuotePrintTest, AFortyThirdLineThatIsTheLastBeginsTheNextPageWithTheTotalsNotTheHeading) {
  term.checkpoint([this] { quoteLines(43); });
  printFromList("n");
  ORCAMENTO();
  const std::string bytes = onlyJob("PRINTSDEC");
  const std::size_t feed = bytes.find('\f');
  ASSERT_NE(feed, std::string::npos);
  // The first page ends with the running total, 1.5 * 43 * 44 / 2 = 1,419.00, right before the
  // form feed.
  EXPECT_EQ(bytes.substr(feed - 10, 10), "  1,419.00");
  // The heading is printed only ahead of another line, so the new page starts with the rule above
  // the totals.
  EXPECT_EQ(bytes.substr(feed + 1, 2 + 79 + 2), "\r\n" + std::string(79, '-') + "\r\n");
  EXPECT_NE(bytes.find("Total geral ....................: 1,419.00", feed), std::string::npos);
}

TEST_F(QuotePrintTest, AQuoteWhoseLinesWereAllDeletedPrintsTheHeadingAZeroTotalAndTheFoot) {
  term.keys("BOLO").key(kF1).key(kCtrlY).keys("2").key(kEnter);
  // Esc returns to the goods list, from which printFromList starts with its own F2.
  term.key(kF2).key(kF3).keys("s").key(kEsc);
  printFromList("s");
  ORCAMENTO();
  print::testing::expectGolden(onlyJob("PRINTDEC"), "movements", "quote_empty.prn");
}

TEST_F(QuotePrintTest, NothingIsPrintedWhenTheOperatorDeclinesOrGivesUpOnThePrinter) {
  term.keys("BOLO").key(kF1).key(kCtrlY).keys("2").key(kEnter);
  // Declining keeps the quote list open, so the second F4 below needs no F2 before it.
  term.key(kF2).key(kF4).keys("n");  // "Deseja realmente imprimir orçamento ?"
  // The printer fails only from here on, so the first attempt can have ended only at the
  // operator's "n".
  term.checkpoint([this] { printer.isReady = false; });
  term.key(kF4).keys("s");
  term.checkpoint([this] { EXPECT_TRUE(onScreen("Impressora não responde, Continua ?")); });
  term.keys("n").key(kEsc).key(kEsc);
  ORCAMENTO();
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_FALSE(onScreen("Cancular descontos ?"));
}

}  // namespace
}  // namespace movements
