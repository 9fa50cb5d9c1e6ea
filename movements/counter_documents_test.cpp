// The counter invoice and the receipt printed from a small shop on a fixed day into a job
// folder and compared with golden files; the invoice number drawn under the settings record's
// lock by two stations at once, and never drawn for a print given up at the printer check.
#include "movements/counter_documents.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "engine/host_path.h"
#include "movements/invoice_number.h"
#include "movements/note_test_fixture.h"
#include "print_run/print_output.h"
#include "printing/printer.h"
#include "store/catalogue.h"
#include "testing/memory_printer.h"
#include "testing/print_fixture.h"
#include "testing/private_cupsd.h"
#include "testing/station_process.h"

namespace movements {
namespace {

using namespace terminal;
using print::testing::expectGolden;
using print::testing::readFile;
using testing::num;
using testing::ymd;

class CounterDocumentsTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    printing_.emplace();
    term.clock().setToday(ymd(2024, 3, 5));
    print::testing::setPrintHeader();
  }
  void TearDown() override {
    printing_.reset();
    ShopTest::TearDown();
  }

  // Note NF 00000123 due 10/03/2024 of MARIA: a paid line of 12345 at 4.00, an unpaid one of
  // 2 at 12.50 with 10 percent off; a line of another note and one of JOSE in the same period.
  void smallShop() {
    noteLine({{"MERCADORIA", "ARROZ"}, {"QTDE", num(12345)}, {"XPRECO", num(4)}, {"PAGA", "S"}});
    noteLine({{"MERCADORIA", "CAFE TORRADO EXTRA FORTE EM GRAOS 500G"}, {"QTDE", num(2)}, {"XPRECO", num(12.5)},
              {"DESCONTO", num(10)}});
    noteLine({{"NUMERO", "00000124"}, {"VENCIMENTO", ymd(2024, 3, 1)}, {"MERCADORIA", "CAFE TORRADO"},
              {"QTDE", num(7)}, {"XPRECO", num(12.5)}});
    noteLine({{"CLIENTE", "JOSE PARANA"}, {"MERCADORIA", "ARROZ"}, {"QTDE", num(1)}, {"XPRECO", num(4)}});
    noteLine({{"VENCIMENTO", ymd(2024, 4, 1)}, {"MERCADORIA", "ARROZ"}, {"QTDE", num(3)}, {"XPRECO", num(4)}});
  }
  long noteLine(const testing::Fields& more) {
    testing::Fields f = {{"TIPO", "NF"},           {"NUMERO", "00000123"}, {"VENCIMENTO", ymd(2024, 3, 10)},
                         {"CLIENTE", "MARIA SILVA"}, {"CODIGO", num(1)},     {"PAGA", "N"}};
    for (const auto& [k, v] : more) f[k] = v;
    return add(store::kSaida, f);
  }

  // Up to the lines grid of the invoice screen for note NF `numero` of MARIA.
  void openInvoice(const char* numero = "123", const char* unpaidOnly = "n") {
    choose("MARIA");
    header("nf", numero, "10032024");
    term.keys(unpaidOnly);
  }
  void printInvoice() { term.key(kF1).keys("s"); }

  double notas() {
    auto& w = engine::db();
    w.select(store::kConfig);
    w.goTop();
    return w.num("NOTAS");
  }

  std::vector<std::filesystem::path> jobs() const { return printing_->jobs(); }

  std::optional<print::testing::JobFolder> printing_;
  std::unique_ptr<print::Printer> printer_;  // another printer, where a test maps one
};

TEST_F(CounterDocumentsTest, InvoicesOfOneNoteTakeConsecutiveNumbersAndPrintTheSameLines) {
  smallShop();
  openInvoice();
  printInvoice();
  term.key(kDown).keys("x");  // ignored: the grid goes on
  printInvoice();
  term.key(kEsc);
  DEBALCAO();
  const auto printed = jobs();
  ASSERT_EQ(printed.size(), 2u);
  const std::string first = readFile(printed[0]);
  expectGolden(first, "movements", "debalcao.prn");
  std::string second = readFile(printed[1]);
  const std::size_t at = second.find("Numero: 000002");
  ASSERT_NE(at, std::string::npos);
  second.replace(at, 14, "Numero: 000001");
  EXPECT_EQ(second, first);
  EXPECT_EQ(notas(), 2);
  EXPECT_NE(printed[0].filename().string().find("DEBALCAO"), std::string::npos);
}

TEST_F(CounterDocumentsTest, UnpaidOnlyAndEmptyNotes) {
  smallShop();
  const struct {
    const char* numero;
    const char* unpaidOnly;
    const char* golden;
  } cases[] = {{"123", "s", "debalcao-unpaid.prn"}, {"999", "n", "debalcao-empty.prn"}};
  std::size_t n = 0;
  for (const auto& c : cases) {
    openInvoice(c.numero, c.unpaidOnly);
    printInvoice();
    term.key(kEsc);
    DEBALCAO();
    const auto printed = jobs();
    ASSERT_EQ(printed.size(), ++n);
    expectGolden(readFile(printed.back()), "movements", c.golden);
  }
}

TEST_F(CounterDocumentsTest, NoNumberIsDrawnWhenThePrintIsGivenUp) {
  print::MemoryPrinter memory;
  print::setPrinter(&memory);
  memory.isReady = false;
  smallShop();
  openInvoice();
  term.key(kF1).keys("n");                // the question declined
  term.key(kF1).keys("s").keys("n");      // the printer given up
  term.checkpoint([&] { memory.isReady = true; });
  printInvoice();
  term.key(kEsc);
  DEBALCAO();
  ASSERT_EQ(memory.jobs.size(), 1u);
  EXPECT_NE(memory.jobs[0].bytes.find("Numero: 000001"), std::string::npos);
  EXPECT_EQ(notas(), 1);
}

TEST_F(CounterDocumentsTest, ACounterThatWouldOverflowItsFieldDrawsNoNumber) {
  auto& w = engine::db();
  w.select(store::kConfig);
  w.goTop();
  ASSERT_TRUE(w.rlock());
  w.put("NOTAS", num(999999));
  w.unlock();
  EXPECT_EQ(NEWNOT(), std::nullopt);
  EXPECT_EQ(notas(), 999999);
}

TEST_F(CounterDocumentsTest, TwoStationsDrawDifferentNumbersAndSkipNone) {
  constexpr int kRounds = 150;
  std::vector<testkit::Station> stations;
  for (int s = 0; s < 2; ++s) {
    stations.emplace_back([s] {
      // A station of its own: its own open of the settings table, so the locks conflict.
      auto& w = engine::db();
      w.select(store::kConfig);
      w.close();
      w.use(engine::hostPath(store::tableDef(store::kConfig).path), engine::OpenMode::Shared);
      std::ofstream out("numbers-" + std::to_string(s));
      for (int i = 0; i < kRounds; ++i) out << NEWNOT().value_or("none") << "\n";
      return 0;
    });
  }
  for (auto& station : stations) EXPECT_EQ(station.exitCode(), 0);
  std::set<std::string> numbers;
  for (int s = 0; s < 2; ++s) {
    std::ifstream in("numbers-" + std::to_string(s));
    for (std::string line; std::getline(in, line);) EXPECT_TRUE(numbers.insert(line).second) << line;
  }
  ASSERT_EQ(numbers.size(), 2u * kRounds);
  EXPECT_EQ(*numbers.begin(), "000001");
  EXPECT_EQ(*numbers.rbegin(), "000300");
  EXPECT_EQ(notas(), 2 * kRounds);
}

TEST_F(CounterDocumentsTest, ReceiptListsTheClientsLinesDueInThePeriod) {
  smallShop();
  const struct {
    const char* start;
    const char* end;
    const char* unpaidOnly;
    const char* golden;
  } cases[] = {{"01032024", "31032024", "n", "recibo.prn"},
               {"01032024", "31032024", "s", "recibo-unpaid.prn"},
               {"31032024", "01032024", "n", "recibo-reversed.prn"}};
  std::size_t n = 0;
  for (const auto& c : cases) {
    choose("MARIA");
    term.key(kCtrlY).keys(c.start).key(kEnter).key(kCtrlY).keys(c.end).key(kEnter);
    term.keys(c.unpaidOnly).key(kF1).keys("s").key(kEsc);
    RECIBO();
    const auto printed = jobs();
    ASSERT_EQ(printed.size(), ++n);
    expectGolden(readFile(printed.back()), "movements", c.golden);
  }
}

TEST_F(CounterDocumentsTest, EscAnywhereBeforeF1PrintsNothing) {
  smallShop();
  term.key(kEsc);
  RECIBO();
  choose("MARIA");
  term.key(kEsc);
  RECIBO();
  term.key(kEsc);
  DEBALCAO();
  EXPECT_TRUE(jobs().empty());
  EXPECT_EQ(notas(), 0);
}

// The same invoice through a private CUPS scheduler: the raw queue's device receives the golden
// page under the routine's name.
class CupsInvoiceTest : public CounterDocumentsTest {
 protected:
  void SetUp() override {
    if (!print::testing::PrivateCupsd::available()) GTEST_SKIP() << "cupsd is not installed";
    CounterDocumentsTest::SetUp();
    cupsd_.emplace();
    ASSERT_TRUE(cupsd_->running()) << "the private cupsd did not start; see " << cupsd_->errorLog();
    ::setenv("CUPS_SERVER", cupsd_->server().c_str(), 1);
    cupsSetServer(cupsd_->server().c_str());
  }
  void TearDown() override {
    if (!cupsd_) return;
    CounterDocumentsTest::TearDown();
    cupsSetServer(nullptr);
    ::unsetenv("CUPS_SERVER");
    cupsd_.reset();
  }
  std::optional<print::testing::PrivateCupsd> cupsd_;
};

TEST_F(CupsInvoiceTest, TheQueueReceivesTheInvoiceUnchanged) {
  printer_ = print::printerFor("cups:balcao");
  print::setPrinter(printer_.get());
  smallShop();
  openInvoice();
  printInvoice();
  term.key(kEsc);
  DEBALCAO();
  const std::filesystem::path goldenPath = print::testing::goldenFile("movements", "debalcao.prn");
  ASSERT_FALSE(goldenPath.empty());
  const std::string golden = readFile(goldenPath);
  const std::filesystem::path device = cupsd_->output("balcao");
  for (int i = 0; i < 300; ++i) {
    if (std::filesystem::exists(device) && std::filesystem::file_size(device) >= golden.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the scheduler works on its own
  }
  expectGolden(readFile(device), "movements", "debalcao.prn");
}

}  // namespace
}  // namespace movements
