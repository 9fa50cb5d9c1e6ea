// IMPGERAL printed from a small shop on a fixed day into a job folder, compared with golden
// files; run directly and from the goods register's print pull-down under a search text.
#include "reports/goods_reports.h"

#include <optional>

#include "core/cp850.h"
#include "print_run/print_output.h"
#include "printing/printer.h"
#include "registers/goods_register.h"
#include "reports/report_catalogue.h"
#include "reports/report_test_shop.h"
#include "terminal/keys.h"
#include "testing/pdf_test_tools.h"
#include "testing/print_fixture.h"
#include "testing/shop_fixture.h"

namespace reports {
namespace {

using namespace core::literals;
using namespace terminal;
using print::testing::expectGolden;
using print::testing::readFile;
using testkit::num;

// Adds the sample goods to the shop fixture. Tests call smallShop() themselves, because some need
// an empty shop or other goods.
class GoodsReportTest : public testing::PrintingShopTest {
 protected:
  // Four goods: plain, perishable expiring today with a promotion, expired three days ago with
  // a negative stock, and a deleted one.
  void smallShop() {
    print::testing::setPrintHeader();
    addGoods("ARROZ TIPO 1 5KG", 12, {{"XPRECO", num(25.9)}, {"PERECIVEL", core::Value("N")}, {"UM", core::Value("PCT")}});
    addGoods("LEITE INTEGRAL 1L", 30, {{"XPRECO", num(4.79)}, {"PROMOCAO", num(10)}, {"PERECIVEL", core::Value("S")},
                                        {"VENCIMENTO", core::Value(today)}});
    addGoods("IOGURTE NATURAL", -2, {{"XPRECO", num(12345.6)}, {"PERECIVEL", core::Value("S")},
                                      {"VENCIMENTO", core::Value(today.plusDays(-3))}});
    // Added like the others and deleted afterwards, so that the record exists in the table and the
    // report has something to leave out.
    const long deleted = addGoods("SABAO EM PO", 5, {{"XPRECO", num(9.5)}});
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.go(deleted);
    // The record is locked before it is deleted and unlocked afterwards. ASSERT_TRUE leaves only
    // smallShop() on failure, not the test that called it.
    ASSERT_TRUE(w.rlock());
    w.deleteRecord();
    w.unlock();
  }
};

// The answer to the question is queued before IMPGERAL runs, since the call returns only when the
// report is over. The golden file covers the layout; the file name covers the job number and
// routine name.
TEST_F(GoodsReportTest, PrintsEveryLiveItemWithPromotionAndDaysToExpiry) {
  smallShop();
  engine::db().select(store::kEstoque);
  term.key(kEnter);  // "Sim" to "Impressão analítica de todas mercadorias, Confirma ?"
  IMPGERAL();
  const auto list = jobs();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].filename(), "000001-IMPGERAL.prn");
  expectGolden(readFile(list[0]), "reports", "impgeral.prn");
}

// Prints the same goods twice, once through the fixture's text printer and once as a PDF, and
// compares the words of the two jobs. The names and the header carry accented capitals, which a
// wrong character mapping would change.
TEST_F(GoodsReportTest, AsAPdfTheReportReadsAsItsTextJobEveryAccentIncluded) {
  if (!print::testing::popplerAvailable()) GTEST_SKIP() << "pdftotext is not installed";
  print::testing::setPrintHeader(std::string("MERCEARIA SÃO JOSÉ"_cp), std::string("Praça da Matriz, 12"_cp));
  addGoods(std::string("AÇÚCAR CRISTAL 5KG"_cp), 8, {{"XPRECO", num(21.5)}});
  addGoods(std::string("PÃO DE QUEIJO CONGELADO"_cp), 3,
           {{"XPRECO", num(18.9)}, {"PERECIVEL", core::Value("S")}, {"VENCIMENTO", core::Value(today.plusDays(12))}});
  addGoods(std::string("MAÇÃ FUJI ÓTIMA QUALIDADE"_cp), 40, {{"XPRECO", num(9.99)}, {"PROMOCAO", num(5)}});
  const std::unique_ptr<print::Printer> pdf = print::printerFor("pdf:impressos");
  // The list is built before setPrinter() is first called, so its first entry is still the
  // fixture's printer. That makes job 1 the text and job 2 the PDF.
  for (print::Printer* printer : {&print::printer(), pdf.get()}) {
    print::setPrinter(printer);
    engine::db().select(store::kEstoque);
    term.key(kEnter);
    IMPGERAL();
  }
  // The loop leaves the local `pdf` as the current printer. The fixture takes over again before
  // that object is destroyed at the end of the test.
  printing_->use();
  const auto list = jobs();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].filename(), "000002-IMPGERAL.pdf");
  const auto text = print::testing::textPagesOf(readFile(list[0]));
  const auto read = print::testing::pdfTextPages(readFile(list[1]), "-layout");
  // An ASSERT, because the loop below indexes `read` by the page count of `text`.
  ASSERT_EQ(read.size(), text.size()) << "one PDF page per page of the text job";
  for (std::size_t p = 0; p < text.size(); ++p)
    EXPECT_EQ(print::testing::wordsOfLines(read[p]), print::testing::wordsOfLines(text[p])) << "page " << p + 1;
}

// With no goods the item loop never runs, so the closing rule lands on row 5, directly under the
// title.
TEST_F(GoodsReportTest, AnEmptyShopPrintsTheHeaderTitleAndFoot) {
  engine::db().select(store::kEstoque);
  term.key(kEnter);
  IMPGERAL();
  ASSERT_EQ(jobs().size(), 1u);
  expectGolden(readFile(jobs()[0]), "reports", "impgeral_empty.prn");
}

TEST_F(GoodsReportTest, NaoToTheQuestionPrintsNothing) {
  smallShop();
  engine::db().select(store::kEstoque);
  // Goods are present, so an empty job folder can only come from the answer.
  term.key('N');
  IMPGERAL();
  EXPECT_TRUE(jobs().empty());
}

TEST_F(GoodsReportTest, FromTheRegistersPrintMenuItPrintsTheSearchedView) {
  smallShop();
  // The whole session is queued first and played when ESTOQUE() runs: search, print menu, report,
  // then the way out.
  for (char c : std::string("LEITE")) term.key(c);
  term.key(kF4).key(kEnter);  // "Geral"
  term.key(kEnter);           // "Sim"
  term.key(kEsc);             // closes the pull-down, which stays open after a routine
  // Checked between the two Esc keys, when the pull-down has closed but the register is still on
  // screen.
  term.checkpoint([&] { EXPECT_TRUE(onScreen("LEITE INTEGRAL")) << "the grid is still on the searched item"; });
  term.key(kEsc);
  registers::ESTOQUE();
  const auto list = jobs();
  ASSERT_EQ(list.size(), 1u);
  const std::string printed = readFile(list[0]);
  // The report sets no filter of its own, so the missing ARROZ and IOGURTE show that it kept to
  // the view left by the search.
  EXPECT_NE(printed.find("LEITE INTEGRAL"), std::string::npos);
  EXPECT_EQ(printed.find("ARROZ"), std::string::npos);
  EXPECT_EQ(printed.find("IOGURTE"), std::string::npos);
}

// The print menu stays open after the list: the card printed next is the highlighted item's.
TEST_F(GoodsReportTest, TheCardRightAfterTheListIsTheHighlightedItems) {
  // The list walks the area to its end, while the card prints whatever record is current. The card
  // is right only if the register returns to its highlighted item in between.
  smallShop();
  engine::db().select(store::kEstoque);
  engine::db().goTop();
  term.key(kF4).key(kEnter).key(kEnter);    // "Geral", "Sim"
  term.key(kDown).key(kEnter).key(kEnter);  // "Selecionada", "Sim"
  term.key(kEsc).key(kEsc);
  registers::ESTOQUE();
  const auto list = jobs();
  ASSERT_EQ(list.size(), 2u);
  // "Nome...:" with three dots is the card's label; the list writes "Nome..:", so its text could
  // not satisfy this check.
  EXPECT_NE(readFile(list[1]).find("Nome...:ARROZ TIPO 1 5KG"), std::string::npos) << readFile(list[1]);
}

}  // namespace
}  // namespace reports
