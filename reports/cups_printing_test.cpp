// IMPGERAL through a real CUPS scheduler: the bytes the queue's device receives are the golden
// page, and a stopped queue makes the printer check ask.
#include <cups/cups.h>

#include <chrono>
#include <thread>

#include "registers/shop_fixture.h"
#include "reports/goods_reports.h"
#include "reports/print/print_output.h"
#include "reports/print/print_test_fixture.h"
#include "reports/print/printer.h"
#include "reports/print/private_cupsd.h"
#include "toolkit/terminal/keys.h"

namespace reports {
namespace {

using namespace terminal;
using print::testing::PrivateCupsd;
using print::testing::readFile;
using registers::shop::num;

// Titles of every job the queue has seen, finished ones included.
std::vector<std::string> jobTitles(const char* queue) {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
  std::vector<std::string> titles;
  for (int i = 0; i < n; ++i) titles.push_back(jobs[i].title);
  cupsFreeJobs(n, jobs);
  return titles;
}

// Waits until the scheduler has handed the job to the queue's device (it works on its own).
std::string receivedBytes(const std::filesystem::path& file, std::size_t expectedSize) {
  for (int i = 0; i < 300; ++i) {
    if (std::filesystem::exists(file) && std::filesystem::file_size(file) >= expectedSize) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return readFile(file);
}

class CupsPrintingTest : public registers::shop::ShopTest {
 protected:
  void SetUp() override {
    if (!PrivateCupsd::available()) GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
    ShopTest::SetUp();
    cupsd_.emplace();
    ASSERT_TRUE(cupsd_->running()) << "the private cupsd did not start; see " << cupsd_->errorLog();
    ::setenv("CUPS_SERVER", cupsd_->server().c_str(), 1);
    cupsSetServer(cupsd_->server().c_str());
    print::resetPrintOutput();
    term.clock().setToday(*core::Date::fromYmd(2024, 3, 5));
  }
  void TearDown() override {
    if (!cupsd_) return;
    print::setPrinter(nullptr);
    ShopTest::TearDown();
    cupsSetServer(nullptr);
    ::unsetenv("CUPS_SERVER");
    cupsd_.reset();
  }

  void usePrinter(const std::string& mapping) {
    printer_ = print::printerFor(mapping);
    print::setPrinter(printer_.get());
  }

  // The goods of the golden page (see goods_reports_test.cpp).
  void smallShop() {
    const core::Date today = term.clock().today();
    auto& w = engine::db();
    w.select(store::kConfig);
    w.goTop();
    ASSERT_TRUE(w.rlock());
    w.put("CAB", core::Value("MERCADINHO MODELO LTDA"));
    w.put("CAB1", core::Value("Rua Direita, 100 - Centro"));
    w.put("CAB2", core::Value("Lavrena - MG"));
    w.unlock();
    addGoods("ARROZ TIPO 1 5KG", 12, {{"XPRECO", num(25.9)}, {"PERECIVEL", core::Value("N")}, {"UM", core::Value("PCT")}});
    addGoods("LEITE INTEGRAL 1L", 30, {{"XPRECO", num(4.79)}, {"PROMOCAO", num(10)}, {"PERECIVEL", core::Value("S")},
                                        {"VENCIMENTO", core::Value(today)}});
    addGoods("IOGURTE NATURAL", -2, {{"XPRECO", num(12345.6)}, {"PERECIVEL", core::Value("S")},
                                      {"VENCIMENTO", core::Value(today.plusDays(-3))}});
    const long deleted = addGoods("SABAO EM PO", 5, {{"XPRECO", num(9.5)}});
    w.select(store::kEstoque);
    w.go(deleted);
    ASSERT_TRUE(w.rlock());
    w.deleteRecord();
    w.unlock();
    w.select(store::kEstoque);
  }

  std::optional<PrivateCupsd> cupsd_;
  std::unique_ptr<print::Printer> printer_;
};

TEST_F(CupsPrintingTest, TheQueueReceivesTheReportsBytesUnchanged) {
  smallShop();
  usePrinter("cups:balcao");
  ASSERT_TRUE(print::printer().ready());
  term.key(kEnter);
  IMPGERAL();
  const std::filesystem::path goldenPath = print::testing::goldenFile("reports", "impgeral.prn");
  ASSERT_FALSE(goldenPath.empty());
  const std::string golden = readFile(goldenPath);
  print::testing::expectGolden(receivedBytes(cupsd_->output("balcao"), golden.size()), "reports", "impgeral.prn");
  EXPECT_EQ(jobTitles("balcao"), std::vector<std::string>{"IMPGERAL"});
}

TEST_F(CupsPrintingTest, AStoppedOrUnknownQueueIsNotReadyAndTheOperatorCanGiveUp) {
  usePrinter("cups:inexistente");
  EXPECT_FALSE(print::printer().ready());
  smallShop();
  usePrinter("cups:parada");
  EXPECT_FALSE(print::printer().ready());
  term.key(kEnter);  // "Sim" to the report's question
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Impressora não responde, Continua ?")); });
  term.key(kEsc);    // "Não"
  IMPGERAL();
  EXPECT_TRUE(jobTitles("parada").empty()) << "no job was sent";
}

}  // namespace
}  // namespace reports
