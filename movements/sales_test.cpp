/*
 * Plays whole visits to the sales screen from queued keys and checks what they leave in the
 * tables, on the screen and in the locks. A test prepares records, queues the operator's answers
 * with checkpoints between them, and then calls SAIDAS(), which consumes the script. The helpers
 * cover the usual stretches: openNote leads to the lines grid, lineForm fills in and confirms a
 * line, and noteLine stores one without the screen. A second workspace on the same folder plays
 * another station where locks or outside changes matter.
 */
#include "movements/sales.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/host_path.h"
#include "movements/note_test_fixture.h"
#include "store/catalogue.h"
#include "store/locks.h"

namespace movements {
namespace {

using namespace terminal;
using testing::num;
using testing::ymd;

class SalesTest : public testing::ShopTest {
 protected:
  // F1 on the line form: the name kept, quantity and paid flag typed, confirmed, booking answered.
  void lineForm(const char* qtde, const char* paga, const char* book) {
    // The Enters pass the name, the quantity and the discount; the price takes no input and needs
    // none. An empty flag keeps the one shown, which is N on a new line.
    term.key(kEnter).keys(qtde).key(kEnter).key(kEnter).keys(paga).key(kEnter);
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Confirma dados ?")); });
    term.keys("s");
    // An empty answer means that no booking question is expected, as when the quantity is refused.
    if (*book) {
      term.checkpoint([this] { EXPECT_TRUE(onScreen("Dar baixa no estoque agora ?")); });
      term.keys(book);
    }
  }
  // Up to the lines grid of note NF 123 due 10/01/2027 of the client found by the search.
  void openNote(const char* client = "MARIA", const char* unpaidOnly = "n") {
    // The order is that of the screen: operator, client, header, then the question about unpaid
    // lines. A missing key would shift the later ones into the wrong field.
    seller();
    choose(client);
    header("nf", "123", "10012027");
    term.keys(unpaidOnly);
  }
  // A line of that note, stored directly.
  long noteLine(const testing::Fields& more, const char* client = "MARIA SILVA") {
    testing::Fields f = {{"TIPO", "NF"},          {"NUMERO", "00000123"}, {"VENCIMENTO", ymd(2027, 1, 10)},
                         {"CLIENTE", client},     {"CODIGO", num(1)},     {"PAGA", "N"}};
    // The caller's fields are written last and so replace the defaults; PAGA "S", for instance,
    // takes the place of "N".
    for (const auto& [k, v] : more) f[k] = v;
    return add(store::kSaida, f);
  }
  std::string grid() const { return region(6, 21, 1, 77); }
  // Every sale line deleted, so that the next case starts a note of its own.
  void clearLines() {
    engine::db().select(store::kSaida);
    // Deleting marks the record and keeps it in the table, so record numbers go on rising from
    // case to case.
    for (engine::db().goTop(); !engine::db().eof(); engine::db().skip()) store::NET_DEL();
  }
};

TEST_F(SalesTest, AWholeSaleWritesTheLineTakesTheStockAndMarksTheClient) {
  openNote();
  // The new line is appended empty and gets its name, price and discount from the chosen goods.
  // The form then adds the quantity.
  addLine();
  pickGoods("CAFE");
  lineForm("3", "", "s");
  term.key(kEsc);
  SAIDAS();

  ASSERT_EQ(records(store::kSaida), 1);
  struct Case { const char* field; core::Value expected; };
  const Case cases[] = {
      {"FUNCOD", num(7)},           {"TIPO", "NF"},          {"CLIENTE", "MARIA SILVA"}, {"CODIGO", num(1)},
      {"NUMERO", "00000123"},       {"PAGA", "N"},           {"MERCADORIA", "CAFE TORRADO"},
      {"MERCACOD", num(1)},         {"XPRECO", num(12.5)},   {"QTDE", num(3)},            {"DESCONTO", num(5)},
  };
  for (const Case& c : cases) {
    // Numbers are compared as doubles and the rest as text, because the table holds both kinds.
    if (c.expected.isNumeric())
      EXPECT_DOUBLE_EQ(number(store::kSaida, 1, c.field), c.expected.num()) << c.field;
    else
      EXPECT_EQ(text(store::kSaida, 1, c.field), c.expected.str()) << c.field;
  }
  // The movement date comes from the operator prompt, the due date from the note header.
  EXPECT_EQ(field(store::kSaida, 1, "DATAMOV").date(), ymd(2026, 12, 15));
  EXPECT_EQ(field(store::kSaida, 1, "VENCIMENTO").date(), ymd(2027, 1, 10));
  EXPECT_TRUE(field(store::kSaida, 1, "BAIXA").logical());
  // 10 in stock less the 3 sold. The sale is unpaid, so booking it also marks the client as owing.
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 7);
  EXPECT_EQ(text(store::kCliente, maria, "DEVE"), "S");
  for (int area : {store::kSaida, store::kCliente, store::kEstoque}) {
    engine::db().select(area);
    EXPECT_EQ(engine::db().filterText(), "!deleted()") << "area " << area;
  }
}


// A second station on the shop's folder.
class Station {
 public:
  // Opens the table a second time in shared mode with a workspace of its own, so its locks compete
  // with those of the screen under test.
  explicit Station(int area) {
    w.select(area);
    w.use(engine::hostPath(store::tableDef(area).path), engine::OpenMode::Shared);
  }
  engine::Workspace w;
};

TEST_F(SalesTest, TheDefaultHeaderReopensTheNoteLastPositionedOnForItsClientOnly) {
  const long line = noteLine({{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(2)}, {"XPRECO", num(12.5)}});
  struct Case { const char* client; bool shown; };
  // Both clients are offered the same header, taken from the line the sale table stands on. For
  // JOSE the grid stays empty, because the line belongs to MARIA and the client is part of the
  // note's key.
  for (const Case c : {Case{"MARIA", true}, Case{"JOSE", false}}) {
    engine::db().select(store::kSaida);
    engine::db().go(line);
    seller();
    choose(c.client);
    term.checkpoint([&] {
      // The base screen, the client list and the note.
      EXPECT_EQ(term.windowCount(), 3) << "the client list stays under the note";
      EXPECT_EQ(term.windowCaption(term.topWindow()), "Saida de mercadoria");
      EXPECT_EQ(term.text(4, 10, 7), "NF     ");
      EXPECT_EQ(term.text(4, 27, 8), "00000123");
      EXPECT_EQ(term.text(4, 50, 10), "10/01/2027");
      Station other(store::kSaida);
      other.w.go(line);
      // A failed lock attempt from the other station shows that the screen holds the record while
      // the header is open.
      EXPECT_FALSE(other.w.rlock()) << "the line that gave the defaults is locked";
    });
    defaultHeader();
    term.keys("n");
    term.checkpoint([&] { EXPECT_EQ(grid().find("CAFE TORRADO") != std::string::npos, c.shown) << c.client; });
    term.key(kEsc);
    SAIDAS();
    Station other(store::kSaida);
    other.w.go(line);
    EXPECT_TRUE(other.w.rlock()) << "released on leaving";
  }
}

TEST_F(SalesTest, EveryWayOutLeavesTheTablesAtRestAndTheLocksReleased) {
  const long line = noteLine({{"MERCADORIA", "ARROZ"}, {"QTDE", num(1)}});
  struct Case { const char* what; std::function<void()> script; };
  // The header is left in two ways: "s" abandons the note, while "n" goes on with the default
  // header, so the next "s" answers the question about unpaid lines and Esc closes the grid.
  const Case cases[] = {
      {"Esc at the operator prompt", [&] { term.key(kEsc); }},
      {"Esc in the client list", [&] { seller(); term.keys("MAR").key(kEsc); }},
      {"Esc in the header, Sim", [&] { seller(); choose("MARIA"); term.keys("x").key(kEsc).keys("s"); }},
      {"Esc in the header, Nao, grid closed",
       [&] { seller(); choose("MARIA"); term.key(kEsc).keys("n").keys("s").key(kEsc); }},
      {"a letter in the grid", [&] { seller(); choose("MARIA"); defaultHeader(); term.keys("s").keys("x"); }},
  };
  for (const Case& c : cases) {
    // The header takes its defaults from the current sale line, so the table is put back on it
    // before each case.
    engine::db().select(store::kSaida);
    engine::db().go(line);
    c.script();
    SAIDAS();
    for (int area : {store::kSaida, store::kCliente, store::kEstoque}) {
      engine::db().select(area);
      EXPECT_EQ(engine::db().filterText(), "!deleted()") << c.what << ", area " << area;
    }
    EXPECT_EQ(term.windowCount(), 1) << c.what;
    Station other(store::kSaida);
    other.w.go(line);
    // The lock must be free again whichever way the screen was left, or other stations could not
    // change the line.
    EXPECT_TRUE(other.w.rlock()) << c.what;
  }
  EXPECT_EQ(text(store::kSaida, line, "MERCADORIA"), "ARROZ");
  // The count shows that none of the exits left an empty line behind.
  EXPECT_EQ(records(store::kSaida), 1);
}

TEST_F(SalesTest, UnpaidOnlyHidesPaidLinesFromTheGridAndTheTotals) {
  noteLine({{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(2)}, {"XPRECO", num(12.5)}});
  noteLine({{"MERCADORIA", "ARROZ"}, {"QTDE", num(5)}, {"XPRECO", num(4)}, {"PAGA", "S"}});
  struct Case { const char* answer; bool paidShown; const char* total; };
  // The unpaid line is worth 2 x 12.50 = 25.00 and the paid one 5 x 4.00 = 20.00, so the total is
  // 25.00 with the paid line hidden and 45.00 with it.
  for (const Case c : {Case{"s", false, "    25.00"}, Case{"n", true, "    45.00"}}) {
    openNote("MARIA", c.answer);
    term.checkpoint([&] {
      EXPECT_NE(grid().find("CAFE TORRADO"), std::string::npos) << c.answer;
      EXPECT_EQ(grid().find("ARROZ") != std::string::npos, c.paidShown) << c.answer;
    });
    term.key(kF5);
    term.checkpoint([&] { EXPECT_EQ(term.text(16, 2, 40), "Valor total da nota........: R$" + std::string(c.total)); });
    term.key(kEnter).key(kEsc);
    SAIDAS();
  }
}

TEST_F(SalesTest, ALineSetToPaidLeavesTheUnpaidViewAtTheRefresh) {
  const long line = noteLine({{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(2)}, {"XPRECO", num(12.5)}});
  openNote("MARIA", "s");
  // F1 opens the form, three Enters pass name, quantity and discount, "S" sets the flag, "s"
  // confirms and "n" declines the booking.
  term.key(kF1).key(kEnter).key(kEnter).key(kEnter).keys("S").key(kEnter).keys("s").keys("n");
  // The grid is filtered on unpaid lines, so the line drops out of view while staying in the
  // table.
  term.checkpoint([&] { EXPECT_EQ(grid().find("CAFE TORRADO"), std::string::npos); });
  term.key(kEsc);
  SAIDAS();
  EXPECT_EQ(text(store::kSaida, line, "PAGA"), "S");
  // Paying and booking are independent: the line is paid, yet not booked, and the stock keeps its
  // 10.
  EXPECT_FALSE(field(store::kSaida, line, "BAIXA").logical());
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10);
}

TEST_F(SalesTest, ChoosingGoodsOpensTheLineFormByItselfWhateverTheAnswerToRepassar) {
  struct Case { const char* answer; const char* name; double price, discount, code; };
  // The line already has goods, so choosing others asks first. "n" keeps ARROZ at 4.00, "s" brings
  // CAFE TORRADO with its price of 12.50, discount of 5 and code 1.
  for (const Case c : {Case{"n", "ARROZ", 4, 0, 2}, Case{"s", "CAFE TORRADO", 12.5, 5, 1}}) {
    const long line =
        noteLine({{"MERCADORIA", "ARROZ"}, {"MERCACOD", num(2)}, {"QTDE", num(1)}, {"XPRECO", num(4)}});
    engine::db().select(store::kSaida);
    engine::db().go(line);
    openNote();
    pickGoods("CAFE");
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Deseja realmente repassar dados?")); });
    term.keys(c.answer);
    // The form is on the screen although F1 was not pressed.
    term.checkpoint([&] {
      EXPECT_EQ(term.text(16, 2, 13), "Mercadoria..:");
      // The expected name is padded to the 12 characters read, so remains of a longer name would
      // show.
      EXPECT_EQ(term.text(16, 16, 12), std::string(c.name).append(12 - std::string(c.name).size(), ' '));
    });
    // The first Esc leaves the form, the second the grid. The goods' data was written before the
    // form opened, so leaving it unconfirmed does not undo the choice.
    term.key(kEsc).key(kEsc);
    SAIDAS();
    EXPECT_EQ(text(store::kSaida, line, "MERCADORIA"), c.name) << c.answer;
    EXPECT_DOUBLE_EQ(number(store::kSaida, line, "XPRECO"), c.price) << c.answer;
    EXPECT_DOUBLE_EQ(number(store::kSaida, line, "DESCONTO"), c.discount) << c.answer;
    EXPECT_DOUBLE_EQ(number(store::kSaida, line, "MERCACOD"), c.code) << c.answer;
    // Without this the next case would find the earlier line in the same note.
    clearLines();
  }
}

TEST_F(SalesTest, ADeclinedOrRefusedFormIsShownAgainWithTheValuesAsTyped) {
  const long line = noteLine({{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(1)}, {"XPRECO", num(12.5)}});
  struct Case { const char* what; const char* name; const char* confirm; const char* message; };
  const Case cases[] = {
      {"declined", "", "n", nullptr},
      {"unknown goods", "FEIJAO", "s", "Mercadoria inexistente ! ! !"},
  };
  for (const Case& c : cases) {
    openNote();
    term.key(kF1);
    // The name is replaced only in the second case; the first keeps a valid name and is turned
    // down at the confirmation.
    if (*c.name) term.key(kCtrlY).keys(c.name);
    term.key(kEnter).keys("2").key(kEnter).key(kEnter).key(kEnter).keys(c.confirm);
    if (c.message) {
      term.checkpoint([&] { EXPECT_TRUE(onScreen(c.message)) << c.what; });
      term.key(kEnter);
    }
    term.checkpoint([&] {
      // The 2 stands right-aligned in a field of six, as typed, while the table still holds 1.
      EXPECT_EQ(term.text(17, 11, 6), "     2") << c.what;
      if (*c.name) {
        EXPECT_EQ(term.text(16, 16, 7), "FEIJAO ") << c.what;
      }
    });
    // Leaves the form and then the grid. The typed values lived in the form's buffers, so the
    // stored line is unchanged.
    term.key(kEsc).key(kEsc);
    SAIDAS();
    EXPECT_EQ(text(store::kSaida, line, "MERCADORIA"), "CAFE TORRADO") << c.what;
    EXPECT_DOUBLE_EQ(number(store::kSaida, line, "QTDE"), 1) << c.what;
  }
}

TEST_F(SalesTest, ThePriceIsTheGoodsPriceAtConfirmation) {
  openNote();
  addLine();
  pickGoods("CAFE");
  // Runs between choosing the goods and confirming the line: another station raises the price from
  // 12.50 to 13.90. The confirmed line must carry the new price, not the one copied earlier.
  term.checkpoint([&] {
    Station other(store::kEstoque);
    other.w.go(cafe);
    other.w.rlock();
    other.w.put("XPRECO", num(13.9));
    other.w.unlock();
  });
  lineForm("1", "", "n");
  term.key(kEsc);
  SAIDAS();
  EXPECT_DOUBLE_EQ(number(store::kSaida, 1, "XPRECO"), 13.9);
  EXPECT_FALSE(field(store::kSaida, 1, "BAIXA").logical());
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10);
}

TEST_F(SalesTest, QuantityRefusalsShowTheirMessagesAndWriteNothing) {
  struct Case { const char* qtde; std::vector<const char*> messages; double stock, lineQtde; };
  // The limit itself is allowed: 10 out of 10 empties the stock, 11 is refused with two messages,
  // and 0 with one.
  const Case cases[] = {
      {"10", {}, 0, 10},
      {"11", {"Quantidade no estoque inferior a quantidade vendida", "Impossível dar baixa na mercadoria"}, 10, 0},
      {"0", {"A quantidade de venda deve ser superior a 0"}, 10, 0},
  };
  for (const Case& c : cases) {
    // An empty line of the note, so a refused quantity leaves QTDE at 0.
    const long line = noteLine({});
    engine::db().select(store::kEstoque);
    engine::db().go(cafe);
    engine::db().rlock();
    // The first case sells the whole stock, so it is set back to 10 each time, under a lock
    // because the table is shared.
    engine::db().put("QTDE", num(10));
    engine::db().unlock();
    engine::db().select(store::kSaida);
    // The stock table was selected for the reset, so the sale table is selected again and put on
    // the line that gives the header its defaults.
    engine::db().go(line);
    openNote();
    pickGoods("CAFE");
    if (c.messages.empty()) {
      lineForm(c.qtde, "", "s");
    } else {
      // The refusal comes after the confirmation and before the booking question, so no booking
      // answer is queued.
      lineForm(c.qtde, "", "");
      for (const char* message : c.messages) {
        term.checkpoint([this, message] { EXPECT_TRUE(onScreen(message)) << message; });
        term.key(kEnter);
      }
      // After its messages the form is shown again, hence one more Esc than in the accepted case.
      term.checkpoint([this] { EXPECT_EQ(term.text(16, 2, 13), "Mercadoria..:"); });
      term.key(kEsc);
    }
    term.key(kEsc);
    SAIDAS();
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), c.stock) << c.qtde;
    EXPECT_DOUBLE_EQ(number(store::kSaida, line, "QTDE"), c.lineQtde) << c.qtde;
    clearLines();
  }
}

TEST_F(SalesTest, ABookedLineConfirmedAgainKeepsTheStock) {
  // BAIXA is already set, which marks the line as booked. Changing 3 to 5 is stored, but the
  // booking question does not come up and the stock keeps its 10.
  const long line = noteLine({{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(3)}, {"BAIXA", true}});
  openNote();
  term.key(kF1).key(kEnter).keys("5").key(kEnter).key(kEnter).key(kEnter).keys("s");
  term.checkpoint([this] { EXPECT_FALSE(onScreen("Dar baixa no estoque agora ?")); });
  term.key(kEsc);
  SAIDAS();
  EXPECT_DOUBLE_EQ(number(store::kSaida, line, "QTDE"), 5);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10);
}

TEST_F(SalesTest, DeletingABookedLineLeavesTheStockReduced) {
  openNote();
  addLine();
  pickGoods("CAFE");
  lineForm("3", "", "s");
  term.key(kF3);
  term.checkpoint([this] { EXPECT_TRUE(onScreen("Deseja realmente excluir mercadoria da lista ?")); });
  term.keys("s");
  term.checkpoint([&] { EXPECT_EQ(grid().find("CAFE TORRADO"), std::string::npos); });
  term.key(kEsc);
  SAIDAS();
  engine::db().select(store::kSaida);
  engine::db().go(1);
  EXPECT_TRUE(engine::db().deleted());
  // Deleting the line gives nothing back: the stock stays at 10 - 3 = 7. The record is still
  // reached by its number, since deletion is a mark.
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 7);
}

TEST_F(SalesTest, OnlyAnUnpaidBookingMakesTheClientOwe) {
  struct Case { const char* paga; const char* deve; };
  // The order matters: DEVE is not cleared between the cases, so the paid sale must come first to
  // show that it leaves the mark empty.
  for (const Case c : {Case{"S", ""}, Case{"N", "S"}}) {
    openNote();
    addLine();
    pickGoods("ARROZ");
    lineForm("1", c.paga, "s");
    term.key(kEsc);
    SAIDAS();
    EXPECT_EQ(text(store::kCliente, maria, "DEVE"), c.deve) << c.paga;
  }
  EXPECT_EQ(text(store::kCliente, jose, "DEVE"), "");
  // Both sales were booked, so two units left the stock, whether paid or not.
  EXPECT_DOUBLE_EQ(number(store::kEstoque, arroz, "QTDE"), 18);
}

TEST_F(SalesTest, TotalsDiscountOnlyDiscountedLinesAndShowAsterisksWhenTooWide) {
  struct Line { double qtde, price, discount; };
  struct Case { std::vector<Line> lines; const char* total; const char* discounts; const char* pay; };
  // First case: 2 x 10 + 1 x 100 = 120, and the 10 percent applies to the second line alone,
  // giving 10 off and 110 to pay. In the second, 3 x 50,000 = 150,000 does not fit the nine
  // characters of 99,999.99 and shows as asterisks. The third is the largest amount that fits.
  const Case cases[] = {
      {{{2, 10, 0}, {1, 100, 10}}, "   120.00", "    10.00", "   110.00"},
      {{{3, 50000, 0}}, "*********", "     0.00", "*********"},
      {{{1, 99999.99, 0}}, "99,999.99", "     0.00", "99,999.99"},
  };
  for (const Case& c : cases) {
    for (const Line& l : c.lines)
      noteLine({{"MERCADORIA", "ARROZ"}, {"QTDE", num(l.qtde)}, {"XPRECO", num(l.price)}, {"DESCONTO", num(l.discount)}});
    openNote();
    term.key(kF5);
    term.checkpoint([&] {
      // The 40 characters read are the 31 of the label and the 9 of the amount, so an amount of
      // another width would not match.
      EXPECT_EQ(term.text(16, 2, 40), "Valor total da nota........: R$" + std::string(c.total));
      EXPECT_EQ(term.text(17, 2, 40), "Valor total dos descontos..: R$" + std::string(c.discounts));
      EXPECT_EQ(term.text(18, 2, 40), "Valor total a pagar........: R$" + std::string(c.pay));
    });
    term.key(kEnter).key(kEsc);
    SAIDAS();
    clearLines();
  }
}

}  // namespace
}  // namespace movements
