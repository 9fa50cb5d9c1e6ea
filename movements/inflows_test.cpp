/*
 * Drives the inflow screen with scripted keys and checks the lines, the goods and the display it
 * leaves behind. Each test queues its keys and checkpoints first and then calls ENTRADA, which
 * consumes them in order, so a checkpoint sees the screen as it is at that point of the script.
 * The shop starts with 10 units of CAFE TORRADO at a cost of 8, and the expected figures build on
 * that.
 */
#include "movements/inflows.h"

#include <gtest/gtest.h>

#include <vector>

#include "movements/note_test_fixture.h"
#include "store/catalogue.h"
#include "store/locks.h"

namespace movements {
namespace {

using namespace terminal;
using testing::num;
using testing::ymd;

class InflowsTest : public testing::ShopTest {
 protected:
  // Up to the lines grid of note NF 55 of 01/12/2026 from the supplier found by the search.
  void openNote(const char* supplier = "SUL") {
    choose(supplier);
    header("nf", "55", "01122026");
  }
  // F2, goods picked, then the line form: quantity and cost typed, confirmed, booking answered.
  void inflowLine(const char* goods, const char* qtde, const char* cost, const char* book) {
    // Leaves the script back at the lines grid, so calls can follow one another to enter several
    // lines. The checkpoints capture only the fixture, because they run after this helper has
    // returned.
    addLine();
    pickGoods(goods);
    // The first Enter passes over the goods name, which the pick has already filled in.
    term.key(kEnter).keys(qtde).key(kEnter).keys(cost).key(kEnter);
    term.key(kEnter).key(kEnter).key(kEnter);  // discount, accounting and fiscal entries
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Confirma dados ?")); });
    term.keys("s");
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Incluir no estoque agora ?")); });
    term.keys(book);
  }
};

// Stock goes from 10 to 20 and the cost from 8 to 2.5: the new cost replaces the old one and is
// not averaged with it. The totals show 10 * 2.50 = 25.00.
TEST_F(InflowsTest, BookingAddsTheQuantityAndReplacesTheCostPrice) {
  openNote();
  inflowLine("CAFE", "10", "2,5", "s");
  term.key(kF5);
  term.checkpoint([this] {
    EXPECT_EQ(term.text(16, 2, 40), "Valor total da nota........: R$    25.00");
    EXPECT_EQ(term.text(18, 2, 40), "Valor total a pagar........: R$    25.00");
  });
  term.key(kEnter).key(kEsc);
  ENTRADA();

  ASSERT_EQ(records(store::kEntradas), 1);
  EXPECT_EQ(text(store::kEntradas, 1, "TIPO"), "NF");
  EXPECT_EQ(text(store::kEntradas, 1, "NUMERO"), "00000055");
  EXPECT_EQ(field(store::kEntradas, 1, "DATA").date(), ymd(2026, 12, 1));
  EXPECT_DOUBLE_EQ(number(store::kEntradas, 1, "EMPRESACOD"), 1);
  EXPECT_EQ(text(store::kEntradas, 1, "MERCADORIA"), "CAFE TORRADO");
  EXPECT_DOUBLE_EQ(number(store::kEntradas, 1, "QTDE"), 10);
  EXPECT_DOUBLE_EQ(number(store::kEntradas, 1, "PRECOCUST"), 2.5);
  // BAIXA marks the line as booked into stock.
  EXPECT_TRUE(field(store::kEntradas, 1, "BAIXA").logical());
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 20);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "PRECOCUSTO"), 2.5);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "XPRECO"), 12.5) << "the sale price is not touched";
  engine::db().select(store::kEntradas);
  // The screen's narrower filter on the note must be gone once it closes, or later users of the
  // area would see only that note's lines.
  EXPECT_EQ(engine::db().filterText(), "!deleted()");
  EXPECT_EQ(term.windowCount(), 1);
}

// Two booked lines give 10 + 10 + 5 = 25 units at the last cost, 3. A quantity of 0 leaves the
// stock at 10 yet still sets the cost to 7. Declining the booking keeps the line but changes
// neither stock nor cost, hence 14 and 2.
TEST_F(InflowsTest, LinesAreBookedOneByOneAndTheLastCostStays) {
  struct Line { const char* qtde; const char* cost; const char* book; };
  struct Case { const char* what; std::vector<Line> lines; double stock, cost; };
  const Case cases[] = {
      {"quantity 0", {{"0", "7", "s"}}, 10, 7},
      {"two lines of the same goods", {{"10", "2,5", "s"}, {"5", "3", "s"}}, 25, 3},
      {"the second not booked", {{"4", "2", "s"}, {"6", "9", "n"}}, 14, 2},
  };
  for (const Case& c : cases) {
    openNote();
    for (const Line& l : c.lines) inflowLine("CAFE", l.qtde, l.cost, l.book);
    term.key(kEsc);
    ENTRADA();
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), c.stock) << c.what;
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "PRECOCUSTO"), c.cost) << c.what;
    EXPECT_EQ(static_cast<std::size_t>(liveRecords(store::kEntradas)), c.lines.size()) << c.what;
    // Back to the shop's start for the next case.
    engine::db().select(store::kEntradas);
    // The cases share one note key, so lines left here would show up in the next case's note and
    // be counted with its own.
    for (engine::db().goTop(); !engine::db().eof(); engine::db().skip()) store::NET_DEL();
    engine::db().select(store::kEstoque);
    engine::db().go(cafe);
    engine::db().rlock();
    engine::db().put("QTDE", num(10));
    engine::db().put("PRECOCUSTO", num(8));
    engine::db().unlock();
  }
}

// The line is stored with BAIXA already true, so saving the edit asks no booking question, and the
// stock stays at 10 and the cost at 8 although the line now says 9 and 5.
TEST_F(InflowsTest, EditingABookedLineChangesTheLineOnly) {
  const long line = add(store::kEntradas, {{"TIPO", "NF"}, {"NUMERO", "00000055"}, {"DATA", ymd(2026, 12, 1)},
                                           {"EMPRESACOD", num(1)}, {"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(4)},
                                           {"PRECOCUST", num(2)}, {"BAIXA", true}});
  openNote();
  // F1 opens the form and Enter passes over the goods; 9 and 5 replace quantity and cost, and the
  // last three Enters pass discount, CONTABIL and FISCAL.
  term.key(kF1).key(kEnter).keys("9").key(kEnter).keys("5").key(kEnter).key(kEnter).key(kEnter).key(kEnter);
  term.keys("s");
  term.checkpoint([this] { EXPECT_FALSE(onScreen("Incluir no estoque agora ?")); });
  term.key(kEsc);
  ENTRADA();
  EXPECT_DOUBLE_EQ(number(store::kEntradas, line, "QTDE"), 9);
  EXPECT_DOUBLE_EQ(number(store::kEntradas, line, "PRECOCUST"), 5);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "PRECOCUSTO"), 8);
}

// The first case repeats the stored key and must show the line; the others change supplier, type,
// number or date, one at a time, and must show an empty grid.
TEST_F(InflowsTest, ANoteDifferingInAnyKeyValueIsANewEmptyNote) {
  add(store::kEntradas, {{"TIPO", "NF"}, {"NUMERO", "00000055"}, {"DATA", ymd(2026, 12, 1)}, {"EMPRESACOD", num(1)},
                         {"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(4)}});
  struct Case { const char* supplier; const char* tipo; const char* numero; const char* date; bool shown; };
  const Case cases[] = {
      {"SUL", "nf", "55", "01122026", true},     {"NORTE", "nf", "55", "01122026", false},
      {"SUL", "nfe", "55", "01122026", false},   {"SUL", "nf", "56", "01122026", false},
      {"SUL", "nf", "55", "02122026", false},
  };
  for (const Case& c : cases) {
    choose(c.supplier);
    header(c.tipo, c.numero, c.date);
    // Capturing the loop's case by reference works because ENTRADA runs the checkpoint within the
    // same iteration.
    term.checkpoint([&] {
      const bool shown = region(6, 21, 1, 77).find("CAFE TORRADO") != std::string::npos;
      EXPECT_EQ(shown, c.shown) << c.supplier << " " << c.tipo << " " << c.numero << " " << c.date;
    });
    term.key(kEsc);
    ENTRADA();
  }
}

TEST_F(InflowsTest, TheSupplierListShowsFiveColumns) {
  term.checkpoint([this] {
    const std::string heading = term.text(2, 1, 79);
    for (const char* h : {"Nome", "Código", "Estado", "Inscrição"}) EXPECT_NE(heading.find(h), std::string::npos) << h;
  });
  term.key(kCtrlEnd);  // the last column scrolls in
  term.checkpoint([this] { EXPECT_NE(term.text(2, 1, 79).find("CGC"), std::string::npos); });
  // Esc at the supplier list leaves before a note is opened, so no line may have been added.
  term.key(kEsc);
  ENTRADA();
  EXPECT_EQ(records(store::kEntradas), 0);
}

}  // namespace
}  // namespace movements
