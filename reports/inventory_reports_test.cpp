// The goods reports printed from one small shop on a fixed day into a job folder and compared
// with golden files; the balance's page breaks, the shopping list's quantities and the
// questions that print nothing as tables of cases; the preview file and its viewer.
#include "reports/inventory_reports.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/cp850.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "printing/printer.h"
#include "registers/goods_register.h"
#include "reports/float_point.h"
#include "reports/report_catalogue.h"
#include "reports/report_test_shop.h"
#include "terminal/keys.h"
#include "testing/memory_printer.h"
#include "testing/print_fixture.h"
#include "testing/shop_fixture.h"
#include "toolkit/text_viewer.h"

namespace reports {
namespace {

using namespace core::literals;
using namespace terminal;
using print::testing::expectGolden;
using print::testing::readFile;
using testkit::Fields;
using testkit::num;

core::Value text(const char* s) { return core::Value(s); }

// The printed lines of each page of a job (pages split at form feeds, lines at CR LF).
std::vector<std::vector<std::string>> pagesOf(const std::string& job) {
  // Starting with one empty page means a job without a form feed still gives one page. A job that
  // ends in a form feed gives one page more than it printed: "a\r\nb\f" becomes the page {"a",
  // "b"} and then the page {""}.
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  for (char c : job) {
    if (c == '\f') {
      // Text standing before a form feed without a line break of its own still counts as the last
      // line of the page being closed.
      pages.back().push_back(line);
      line.clear();
      pages.emplace_back();
    } else if (c == '\n') {
      pages.back().push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // The remainder is stored even when it is empty, so a page always has at least one line and
  // index 0 is valid on each page. Index r is print row r, which is how the tests below address
  // rows.
  pages.back().push_back(line);
  return pages;
}

// The search resumes one character after a hit, so overlapping matches count separately: "aa"
// occurs twice in "aaa".
int occurrences(const std::string& haystack, std::string_view needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// The fixture behind the report tests, all of which work through the shared engine::db(). A test
// queues its keys on `term` before it calls the routine that reads them. Jobs land in the
// "impressos" folder, and a test that prints more than once empties that folder between runs,
// because onlyJob() accepts a single job numbered 000001.
class InventoryReportTest : public testing::PrintingShopTest {
 protected:
  // Runs after each test and before the base class cleans up: whatever a report or preview did
  // with the output, the target must be back on kLpt1, or the next report would print to the wrong
  // place.
  void TearDown() override {
    EXPECT_EQ(print::printerTarget(), print::kLpt1);
    PrintingShopTest::TearDown();
  }

  void header() { print::testing::setPrintHeader(); }

  // Leaves `area` selected, so a caller that needs another table must select it again. A failed
  // lock ends only this helper, not the calling test, and the record then stays live.
  void deleteRecord(int area, long recno) {
    auto& w = engine::db();
    w.select(area);
    w.go(recno);
    ASSERT_TRUE(w.rlock());
    w.deleteRecord();
    w.unlock();
  }

  // Five live goods in the three tax classes (one with quantity 0, one with a negative stock,
  // one with a name longer than the balance's columns) and a deleted one; two suppliers;
  // three groups, one of them unused.
  void smallShop() {
    header();
    add(store::kFornec, {{"CODIGO", num(1)}, {"NOME", text("DISTRIBUIDORA CENTRAL")}, {"ESTADO", text("MG")},
                         {"INSC", text("123.456.789")}, {"CGC", text("12.345.678/0001-90")}});
    add(store::kFornec, {{"CODIGO", num(2)}, {"NOME", text("CEREALISTA SUL")}, {"ESTADO", text("RS")}});
    for (const char* g : {"MERCEARIA", "LATICINIOS", "LIMPEZA"}) add(store::kGrupos, {{"GRUPO", text(g)}});
    // The goods get record numbers 1, 2, 3 and so on in the order they are added, and
    // GoodsCardRow16FollowsThePerishableFlag addresses them by those numbers. New goods belong
    // after these.
    addGoods("ARROZ TIPO 1 5KG", 12,
             {{"TIPO", text("T")}, {"UM", text("PCT")}, {"XPRECO", num(25.9)}, {"PRECOCUSTO", num(19.5)},
              {"ESTOMIN", num(5)}, {"ESTOMAX", num(30)}, {"GRUPO", text("MERCEARIA")}, {"LOCAL", text("A1")},
              {"FORNECEDOR", num(1)}, {"PERECIVEL", text("N")}, {"UV", core::Value(today.plusDays(-2))}});
    // PERECIVEL is left out here on purpose for the card test, which expects record 2 to carry a
    // blank flag.
    addGoods("FEIJAO CARIOCA 1KG", 3,
             {{"TIPO", text("T")}, {"UM", text("UN")}, {"XPRECO", num(8.49)}, {"PRECOCUSTO", num(6.1)},
              {"ESTOMAX", num(10)}, {"GRUPO", text("MERCEARIA")}, {"LOCAL", text("A2")}, {"FORNECEDOR", num(2)}});
    // The perishable item with nothing in stock. The shop's day is 05/03/2024, so ten days later
    // gives the expiry date 15/03/2024 that the card test expects.
    addGoods("LEITE INTEGRAL 1L", 0,
             {{"TIPO", text("I")}, {"UM", text("UN")}, {"XPRECO", num(4.79)}, {"PRECOCUSTO", num(3.35)},
              {"PROMOCAO", num(10)}, {"ESTOMIN", num(6)}, {"ESTOMAX", num(24)}, {"GRUPO", text("LATICINIOS")},
              {"LOCAL", text("B1")}, {"FORNECEDOR", num(1)}, {"PERECIVEL", text("S")},
              {"VENCIMENTO", core::Value(today.plusDays(10))}, {"CODFORNEC", text("LT-1")}});
    addGoods("QUEIJO MINAS FRESCAL EMBALAGEM FAMILIA PECA INTEIRA KG", 4,
             {{"TIPO", text("I")}, {"UM", text("KG")}, {"XPRECO", num(32.45)}, {"PRECOCUSTO", num(24.99)},
              {"ESTOMAX", num(4)}, {"GRUPO", text("LATICINIOS")}, {"LOCAL", text("B2")}, {"FORNECEDOR", num(1)}});
    addGoods("VELA DE ANIVERSARIO", -2,
             {{"TIPO", text("O")}, {"UM", text("CX")}, {"XPRECO", num(1.99)}, {"PRECOCUSTO", num(0.75)},
              {"LOCAL", text("C1")}, {"FORNECEDOR", num(2)}});
    // Stock 5 below a maximum of 50, in class T and in a group in use: a report that failed to
    // skip deleted records would show this item and change its totals.
    const long deleted = addGoods("SABAO EM PO", 5,
                                  {{"TIPO", text("T")}, {"UM", text("CX")}, {"XPRECO", num(9.5)},
                                   {"PRECOCUSTO", num(7)}, {"ESTOMAX", num(50)}, {"GRUPO", text("MERCEARIA")},
                                   {"FORNECEDOR", num(1)}});
    deleteRecord(store::kEstoque, deleted);
  }

  void removeAllGoods() {
    auto& w = engine::db();
    w.select(store::kEstoque);
    // Deleting only marks a record, so the loop goes by record number up to reccount() and passes
    // over those already marked by an earlier call.
    for (long r = 1; r <= w.reccount(); ++r)
      if (w.go(r), !w.deleted()) deleteRecord(store::kEstoque, r);
  }

  // `count` goods of one tax class at 1.00 each, with `quantity` in stock.
  void addClassItems(const char* tipo, int count, double quantity = 1) {
    // A count of 0 adds nothing, which the page-break table uses for classes without goods. At
    // 1.00 each and quantity 1, a total equals the number of items.
    for (int i = 1; i <= count; ++i)
      addGoods(std::string("ITEM ") + tipo + " " + std::to_string(i), quantity,
               {{"TIPO", text(tipo)}, {"UM", text("UN")}, {"XPRECO", num(1)}, {"PRECOCUSTO", num(1)}});
  }

  // The only job printed so far, with the name it must carry.
  std::string onlyJob(const std::string& name) {
    const auto list = jobs();
    EXPECT_EQ(list.size(), 1u);
    // An ASSERT cannot be used in a function that returns a value, so a missing job is reported
    // above and an empty string returned. Callers then see one page with one empty line.
    if (list.empty()) return {};
    EXPECT_EQ(list[0].filename(), "000001-" + name + ".prn");
    return readFile(list[0]);
  }

  std::string printBalance(void (*routine)()) {
    engine::db().select(store::kEstoque);
    term.key(kEnter);  // "Sim" to "Deseja realmente emitir balanço de marcadorias ?"
    routine();
    // Only BCUSTO and BVENDA fit here: any other routine would be checked against the name
    // "BVENDA". The folder must hold no earlier job when this is called.
    return onlyJob(routine == BCUSTO ? "BCUSTO" : "BVENDA");
  }
};

// Digits past the second decimal are cut, not rounded: 1234.567 prints 1,234.56 and 0.999 prints
// 0.99. The sums and 1234.56 itself have no exact binary form, so a cut made straight on the
// stored value could lose a cent. Each result is nine characters wide, padded on the left.
TEST(FloatPoint, CutsAfterTheSecondDecimalAndPrintsTheMoneyPicture) {
  const struct {
    double number;
    const char* printed;
  } cases[] = {
      {1234.567, " 1,234.56"}, {0, "     0.00"},      {1234.56, " 1,234.56"}, {0.999, "     0.99"},
      {12.3, "    12.30"},     {99999.999, "99,999.99"}, {0.1 + 0.2, "     0.30"}, {1234.5 + 0.06, " 1,234.56"},
  };
  for (const auto& c : cases) EXPECT_EQ(FLOAT_POINT(c.number), c.printed) << c.number;
}

TEST_F(InventoryReportTest, GoodsCardOfThePerishableItemChosenInTheRegister) {
  smallShop();
  // Typing the start of the name brings the register to the milk, the item the card is then
  // printed for.
  for (char c : std::string("LEITE")) term.key(c);
  term.key(kF4).key(kDown).key(kEnter);  // "Selecionada"
  term.key(kEnter);                      // "Sim" to "Imprimir ficha da mercadoria selecionada ?"
  term.key(kEsc).key(kEsc);              // the pull-down, then the register
  registers::ESTOQUE();
  expectGolden(onlyJob("FICHAMERC"), "reports", "fichamerc.prn");
}

TEST_F(InventoryReportTest, GoodsCardRow16FollowsThePerishableFlag) {
  smallShop();
  const struct {
    long recno;
    const char* flag;
    const char* row16;
  } cases[] = {
      {3, "S", "      Perecivel..:S   Vencimento..: 15/03/2024"},
      {1, "N", "  Mercadoria nao perecivel"},
      {2, " ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    // Each case prints a job of its own, so the folder is emptied first to keep onlyJob() valid.
    std::filesystem::remove_all("impressos");
    engine::db().select(store::kEstoque);
    // FICHAMERC prints whatever record is current, so the pointer must be placed before the call.
    // The assertion after it proves that the record number still leads to the intended flag.
    engine::db().go(c.recno);
    ASSERT_EQ(engine::db().str("PERECIVEL"), c.flag);
    term.key(kEnter);
    FICHAMERC();
    const auto pages = pagesOf(onlyJob("FICHAMERC"));
    ASSERT_GE(pages[0].size(), 25u);
    EXPECT_EQ(pages[0][16], c.row16);
    EXPECT_EQ(pages[0][24], " Controle de estoque 1.05");
  }
}

// From the small shop ARROZ (12 of 30) needs 18, FEIJAO (3 of 10) needs 7 and LEITE (0 of 24)
// needs 24, while QUEIJO (4 of 4) is at its maximum and stays out.
TEST_F(InventoryReportTest, ShoppingListOfTheGoodsBelowTheirMaximum) {
  smallShop();
  engine::db().select(store::kEstoque);
  term.key(kEnter);
  LISTA();
  expectGolden(onlyJob("LISTA"), "reports", "lista.prn");
}

TEST_F(InventoryReportTest, ShoppingListQuantities) {
  header();
  // The quantity is the maximum less the stock, and an item is listed only when its stock is
  // strictly below the maximum. A negative stock adds to the need: maximum 0 and stock -2 give 2,
  // while 0 and 0 give no line.
  const struct {
    const char* name;
    double stock, maximum;
    const char* quantity;  // nullptr: left out
  } cases[] = {
      {"STOCK 3 MAX 10", 3, 10, "0000000007"},
      {"STOCK AT MAX", 10, 10, nullptr},
      {"STOCK ABOVE MAX", 11, 10, nullptr},
      {"MAX 0 STOCK 0", 0, 0, nullptr},
      {"MAX 0 STOCK -2", -2, 0, "0000000002"},
      {"EMPTY SHELF", 0, 1234567, "0001234567"},
  };
  for (const auto& c : cases) addGoods(c.name, c.stock, {{"ESTOMAX", num(c.maximum)}});
  engine::db().select(store::kEstoque);
  term.key(kEnter);
  LISTA();
  const std::string job = onlyJob("LISTA");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one job and are found by name, so no name may be contained in another.
    const std::size_t at = job.find(c.name);
    if (!c.quantity) {
      EXPECT_EQ(at, std::string::npos);
      continue;
    }
    ASSERT_NE(at, std::string::npos);
    const std::string line = job.substr(at, job.find('\r', at) - at);
    // NOME (50), a blank, CODIGO zero-filled (6), three blanks, the quantity (10).
    ASSERT_EQ(line.size(), 70u) << line;
    // The columns before the quantity take 50 + 1 + 6 + 3 = 60 characters, so it starts at offset
    // 60.
    EXPECT_EQ(line.substr(60), c.quantity);
  }
}

TEST_F(InventoryReportTest, BalanceByCostAndBySalePrice) {
  smallShop();
  expectGolden(printBalance(BCUSTO), "reports", "bcusto.prn");
  std::filesystem::remove_all("impressos");
  expectGolden(printBalance(BVENDA), "reports", "bvenda.prn");
  EXPECT_FALSE(std::filesystem::exists(print::kPreviewFile)) << "printing leaves no preview file";
  engine::db().select(store::kEstoque);
  EXPECT_EQ(engine::db().filterText(), "!deleted()") << "the goods are back to their resting view";
}

TEST_F(InventoryReportTest, BalanceOfAnEmptyShopPrintsTitlesRulesAndZeroTotals) {
  header();
  expectGolden(printBalance(BCUSTO), "reports", "bcusto_empty.prn");
}

TEST_F(InventoryReportTest, BalanceCarriesTheSubtotalToTheNextPage) {
  header();
  addClassItems("T", 45);
  addClassItems("I", 1);
  expectGolden(printBalance(BCUSTO), "reports", "bcusto_pages.prn");
}

// The class title is on row 6, its rule on 7, the column heading on 8, items from row 9.
TEST_F(InventoryReportTest, BalancePageBreaksComeFromItemLinesReachingRow50) {
  // Forty items fill rows 9 to 48 and leave the page open; the 41st takes row 49, the next row is
  // 50, and the subtotal is carried even with no T item left. A following page takes 48 items
  // before its own carry. In the last two cases row 50 is reached by lines other than items, so
  // the 60 items after it bring no carry.
  const struct {
    const char* name;
    int zeros, tItems, iItems;
    int carries;
  } cases[] = {
      {"last item on row 48", 0, 40, 0, 0},
      {"last item on row 49", 0, 41, 0, 1},
      {"zero quantities take no row", 5, 41, 0, 1},
      {"a second full page", 0, 41 + 48, 0, 2},
      {"a class title reaches row 50", 0, 37, 60, 0},
      {"a class total reaches row 50", 0, 39, 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("impressos");
    // Goods of the previous case would shift each row, so the table is emptied along with the job
    // folder.
    removeAllGoods();
    // The zero quantities come first: if they took rows, the page would break after 36 counted
    // items and the carried total would not be 41.
    addClassItems("T", c.zeros, 0);
    addClassItems("T", c.tItems);
    addClassItems("I", c.iItems);
    const std::string job = printBalance(BCUSTO);
    EXPECT_EQ(occurrences(job, "Valor a transportar"), c.carries);
    const auto pages = pagesOf(job);
    // The closing form feed leaves one empty page at the end, so a job with no carry already
    // splits into two pages.
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.carries + 2)) << "one page per carry, then the eject";
    for (int p = 0; p < c.carries; ++p) {
      ASSERT_GE(pages[p].size(), 52u);
      EXPECT_EQ(pages[p][50], std::string(79, '-'));
      EXPECT_EQ(pages[p].size(), 52u) << "the carried total is the page's last line";
      // The carried amount is the running subtotal, not that of the page: 41 items at 1.00 after
      // the first page, 41 + 48 = 89 after the second.
      const double carried = p == 0 ? 41 : 41 + 48;
      EXPECT_EQ(pages[p][51], "Valor a transportar para a folha seguinte: R$ " + print::money(carried));
      EXPECT_TRUE(pages[p + 1][0].empty()) << "the next page begins on row 1";
    }
    // Every T item is counted once, whatever the breaks.
    EXPECT_NE(job.find("Total geral ....................:" + FLOAT_POINT(c.tItems)), std::string::npos);
  }
}

TEST_F(InventoryReportTest, BalanceFooterCarriesThePlaceAndDate) {
  header();
  const struct {
    int y, m, d;
    const char* line;
  } cases[] = {
      {2024, 3, 5, "Lavrena - MG, 5 de Março de 2024"},
      {2025, 12, 31, "Lavrena - MG, 31 de Dezembro de 2025"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all("impressos");
    // The clock has to be set before the report runs, since the footer takes its date from it.
    term.clock().setToday(*core::Date::fromYmd(c.y, c.m, c.d));
    // The page is copied out of a temporary vector; binding a reference here would leave it
    // dangling.
    const auto page = pagesOf(printBalance(BVENDA))[0];
    // Three empty classes of four rows from row 6; the grand total on 18 and 19; the place
    // three rows below it, the signature rule three further.
    ASSERT_GE(page.size(), 27u);
    // The job holds CP850 bytes, so the expected text, UTF-8 in this source, is converted before
    // comparing. That matters for the "ç" of "Março".
    EXPECT_EQ(page[22], std::string(30, ' ') + std::string(core::utf8ToCp850(c.line)));
    EXPECT_EQ(page[25], std::string(30, ' ') + std::string(49, '\xC4'));
    EXPECT_EQ(page[26], "Controle de estoque 1.05");
  }
}

TEST_F(InventoryReportTest, PreviewWritesBalancoTxtAndTheViewerScrollsUntilEsc) {
  header();
  addClassItems("T", 45);
  addClassItems("O", 3);
  engine::db().select(store::kEstoque);
  term.key(kDown).key(kDown).key(kDown).key(kEnter);  // "Visualizar balaço de venda"
  term.key(kEnter);                                   // "Sim"
  // Filled by the first checkpoint and read by the second. Both run inside BALANCO(), while it
  // reads the queued keys, so the vector has to be declared outside them.
  std::vector<std::string> lines;
  term.checkpoint([&] {
    lines = toolkit::textLines(readFile(print::kPreviewFile));
    EXPECT_TRUE(onScreen("Balanço de mercadorias inventariadas em 05/03/2024"));
    EXPECT_EQ(term.text(1, 1, 22), "MERCADINHO MODELO LTDA");
  });
  term.key(kPgDn);
  term.checkpoint([&] {
    ASSERT_GT(lines.size(), 40u);
    EXPECT_EQ(term.text(1, 1, 10), std::string(core::cp850ToUtf8(lines[23])).substr(0, 10));
    EXPECT_FALSE(onScreen("MERCADINHO"));
  });
  term.key(kEsc);  // leaves the viewer
  term.checkpoint([&] { EXPECT_FALSE(onScreen("MERCADINHO")) << "the viewer's window is closed"; });
  term.key(kEsc);  // closes the balance pull-down
  const int windowsBefore = term.windowCount();
  BALANCO();
  EXPECT_EQ(term.windowCount(), windowsBefore);
  EXPECT_TRUE(jobs().empty()) << "a preview prints nothing";
  expectGolden(readFile(print::kPreviewFile), "reports", "vbvenda.txt");
  const std::string preview = readFile(print::kPreviewFile);
  // The 45 items of class T break the page once, which gives the single form feed.
  EXPECT_EQ(occurrences(preview, "\f"), 1) << "the page break is kept, the eject is not";

  // printBalance() also expects the job number 000001 here, which confirms that the preview used
  // up no number.
  printBalance(BCUSTO);
  EXPECT_EQ(readFile(print::kPreviewFile), preview) << "printing leaves the preview file alone";
}

// The groups list starts on MERCEARIA, so one step down reaches LATICINIOS. Its goods are LEITE
// with quantity 0, which must still have its line, and QUEIJO, 4 x 32.45 = 129.80, which makes the
// whole total.
TEST_F(InventoryReportTest, GoodsOfAGroupListZeroQuantities) {
  smallShop();
  term.key(kDown).key(kEnter);  // "LATICINIOS"
  term.key(kEnter);             // "Sim" to "Emitir grupo LATICINIOS..."
  MERCGRUPO();
  EXPECT_NE(messageLine().find("Controle de estoque 1.05"), std::string::npos);
  expectGolden(onlyJob("MERCGRUPO"), "reports", "mercgrupo.prn");
  engine::db().select(store::kEstoque);
  EXPECT_EQ(engine::db().filterText(), "!deleted()");
}

// An amount of 10,000.00 or more fills its nine positions, and one of 100,000.00 or more is
// printed without separator and, past 999999.99, wider still: a blank stays between it and the
// price before it.
TEST_F(InventoryReportTest, GoodsOfAGroupKeepsABlankBeforeWideAmounts) {
  smallShop();
  // At 60.00 each the amounts are 24,000.00 (nine characters), 120000.00 (nine, without separator)
  // and 1200000.00 (ten, one more than the column).
  for (const auto& [name, quantity] : {std::pair{"CREME DE LEITE 24 MIL", 400}, std::pair{"CREME DE LEITE 120 MIL", 2000},
                                       std::pair{"CREME DE LEITE 1 MILHAO E 200 MIL", 20000}})
    addGoods(name, quantity, {{"UM", text("CX")}, {"XPRECO", num(60)}, {"GRUPO", text("LATICINIOS")}});
  term.key(kDown).key(kEnter);  // "LATICINIOS"
  term.key(kEnter);             // "Sim"
  MERCGRUPO();
  expectGolden(onlyJob("MERCGRUPO"), "reports", "mercgrupo_valores_largos.prn");
}

TEST_F(InventoryReportTest, GoodsOfAGroupNoItemUses) {
  smallShop();
  term.key(kDown).key(kDown).key(kEnter).key(kEnter);  // "LIMPEZA", "Sim"
  MERCGRUPO();
  const std::string job = onlyJob("MERCGRUPO");
  // The rule follows the heading at once, so the group has no item lines, and the total is still
  // printed as zero.
  EXPECT_NE(job.find("-Parcial\r\n" + std::string(79, '-') + "\r\nTotal.....: R$     0.00\r\n"), std::string::npos);
}

TEST_F(InventoryReportTest, GoodsOfAGroupWithNoGroupsAsksNothingAndPrintsNothing) {
  header();
  addGoods("SEM GRUPO", 1);
  // This is the only key queued: with no group to choose, the routine must return without asking
  // its question.
  term.key(kEnter);  // on the empty groups list
  MERCGRUPO();
  EXPECT_TRUE(jobs().empty());
}

TEST_F(InventoryReportTest, PriceListOfEveryItem) {
  smallShop();
  term.key(kEnter);  // "Sim" to "Imprimir geral ?"
  GPRECO();
  expectGolden(onlyJob("GPRECO"), "reports", "gpreco.prn");
}

TEST_F(InventoryReportTest, PriceListOfOneSuppliersGoods) {
  smallShop();
  term.key('N');                // "Não" to "Imprimir geral ?": the suppliers list
  // The second supplier has code 2, the FORNECEDOR of FEIJAO and VELA, so only these two goods
  // belong in the list.
  term.key(kDown).key(kEnter);  // "CEREALISTA SUL"
  GPRECO();
  expectGolden(onlyJob("GPRECO"), "reports", "gpreco_fornecedor.prn");
  engine::db().select(store::kEstoque);
  // The routine works on the goods and on the suppliers list, so both areas are checked for their
  // resting filter.
  EXPECT_EQ(engine::db().filterText(), "!deleted()");
  engine::db().select(store::kFornec);
  EXPECT_EQ(engine::db().filterText(), "!deleted()");
}

TEST_F(InventoryReportTest, NaoOrEscAtAnyQuestionPrintsNothing) {
  smallShop();
  print::MemoryPrinter memory;
  // Jobs now go to an object local to this test. The fixture's printer is put back on the last
  // line, before `memory` is destroyed, so that no pointer to it survives.
  print::setPrinter(&memory);
  constexpr const char* kBalance = "Deseja realmente emitir balanço de marcadorias ?";
  constexpr const char* kPrinter = "Impressora não responde, Continua ?";
  struct Step {
    // Checking the text at the moment the key is read proves that the key answered the intended
    // question and not an earlier or later one.
    const char* shown;  // on screen (UTF-8) when the key is read
    int key;
  };
  // Esc counts as "Não" at each question. In GPRECO neither ends the routine at "Imprimir geral
  // ?": both lead on to the suppliers list, where a second Esc leaves. The preview variants ask
  // about an unready printer too, as the VBCUSTO case with printerReady false shows.
  const struct {
    const char* name;
    std::function<void()> routine;
    std::vector<Step> steps;
    bool printerReady = true;
  } cases[] = {
      {"FICHAMERC Não", FICHAMERC, {{"Imprimir ficha da mercadoria selecionada ?", 'N'}}},
      {"FICHAMERC Esc", FICHAMERC, {{"Imprimir ficha da mercadoria selecionada ?", kEsc}}},
      {"LISTA Não", LISTA, {{"Deseja realmente emitir lista de compras ?", 'N'}}},
      {"LISTA Esc", LISTA, {{"Deseja realmente emitir lista de compras ?", kEsc}}},
      {"BCUSTO Não", BCUSTO, {{kBalance, 'N'}}},
      {"BVENDA Esc", BVENDA, {{kBalance, kEsc}}},
      {"VBCUSTO Não", VBCUSTO, {{kBalance, 'N'}}},
      {"VBVENDA Esc", VBVENDA, {{kBalance, kEsc}}},
      {"VBCUSTO printer given up", VBCUSTO, {{kBalance, kEnter}, {kPrinter, 'N'}}, false},
      {"BCUSTO printer given up with Esc", BCUSTO, {{kBalance, kEnter}, {kPrinter, kEsc}}, false},
      {"MERCGRUPO Esc at the list", MERCGRUPO, {{"F1 - Novo grupo / F2 - Alterar grupo / F3 - Exclui", kEsc}}},
      {"MERCGRUPO Não", MERCGRUPO, {{"LATICINIOS", kEnter}, {"Emitir grupo MERCEARIA", 'N'}}},
      {"MERCGRUPO Esc at the question", MERCGRUPO, {{"LIMPEZA", kEnter}, {"Emitir grupo MERCEARIA", kEsc}}},
      {"GPRECO Não, then Esc at the suppliers", GPRECO, {{"Imprimir geral ?", 'N'}, {"Inscrição", kEsc}}},
      {"GPRECO Esc, then Esc at the suppliers", GPRECO, {{"Imprimir geral ?", kEsc}, {"CEREALISTA SUL", kEsc}}},
      {"GPRECO printer given up", GPRECO, {{"Imprimir geral ?", kEnter}, {kPrinter, 'N'}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memory.isReady = c.printerReady;
    engine::db().select(store::kEstoque);
    // An earlier case may have moved the pointer, and FICHAMERC needs a current record.
    engine::db().goTop();
    for (const Step& step : c.steps) {
      // The text is copied into the lambda, which runs only later, when the routine reads its
      // keys.
      term.checkpoint([this, shown = std::string(step.shown)] { EXPECT_TRUE(onScreen(shown)) << shown; });
      term.key(step.key);
    }
    c.routine();
    // No key may be left over: one remaining would mean that a question was never asked, and it
    // would be read by the next case.
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(memory.jobs.empty());
    EXPECT_FALSE(std::filesystem::exists(print::kPreviewFile));
    for (int area : {store::kEstoque, store::kFornec}) {
      engine::db().select(area);
      EXPECT_EQ(engine::db().filterText(), "!deleted()");
    }
  }
  printing_->use();
}

}  // namespace
}  // namespace reports
