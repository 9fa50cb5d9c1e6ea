// IMPGERAL through a real CUPS scheduler: a raw queue's device receives the golden page byte for
// byte, a queue with a driver a PDF document of it on the queue's paper that its filters accept,
// cups-raw: forces the bytes, and a stopped queue makes the printer check ask.
#include <cups/cups.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "print_run/print_output.h"
#include "printing/cups_queue.h"
#include "printing/pdf_document.h"
#include "printing/printer.h"
#include "reports/goods_reports.h"
#include "terminal/keys.h"
#include "testing/pdf_test_tools.h"
#include "testing/print_fixture.h"
#include "testing/private_cupsd.h"
#include "testing/shop_fixture.h"
#include "testing/temp_folder.h"

namespace reports {
namespace {

using namespace terminal;
using print::testing::PrivateCupsd;
using print::testing::readFile;
using print::testing::wordsOfLines;
using testkit::num;

// Titles of every job the queue has seen, finished ones included.
std::vector<std::string> jobTitles(const char* queue) {
  // cupsGetJobs2 allocates the array and cupsFreeJobs releases it with its strings, so titles are
  // copied out first. On failure the count is negative and the list stays empty.
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
  std::vector<std::string> titles;
  for (int i = 0; i < n; ++i) titles.push_back(jobs[i].title);
  cupsFreeJobs(n, jobs);
  return titles;
}

// Holds copies of the strings, because those in a cups_job_t die with the job list.
struct QueueJob {
  std::string title, format;
  ipp_jstate_t state;
};

// The queue's first job once the scheduler is done with it (completed, aborted or cancelled).
std::optional<QueueJob> finishedJob(const char* queue) {
  // Asks every 50 ms, 600 times at most, which gives the scheduler about 30 seconds before the
  // answer is nullopt.
  for (int i = 0; i < 600; ++i) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    std::optional<QueueJob> job;
    // The IPP states are ordered, with cancelled, aborted and completed as the last three, so one
    // comparison covers every finished state. The caller checks which of them it was.
    if (n > 0 && jobs[0].state >= IPP_JSTATE_CANCELED) job = QueueJob{jobs[0].title, jobs[0].format, jobs[0].state};
    cupsFreeJobs(n, jobs);
    if (job) return job;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// Waits until the scheduler has handed the job to the queue's device (it works on its own).
std::string receivedBytes(const std::filesystem::path& file, std::size_t expectedSize) {
  // Waiting for the size as well as the file avoids reading a page that is half written. After
  // about 15 seconds whatever has arrived is returned, and the comparison in the test reports the
  // difference.
  for (int i = 0; i < 300; ++i) {
    if (std::filesystem::exists(file) && std::filesystem::file_size(file) >= expectedSize) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return readFile(file);
}

// Runs each test against a scheduler of its own, with the shop's data set up as for other tests.
// The server is started after the shop and stopped last, once the printer is detached and the
// client settings are undone.
class CupsPrintingTest : public testkit::ShopTest {
 protected:
  void SetUp() override {
    // Skipping comes before anything is set up, and cupsd_ is still empty then, which is how
    // TearDown knows there is nothing to undo.
    if (!PrivateCupsd::available()) GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs it)";
    ShopTest::SetUp();
    cupsd_.emplace();
    ASSERT_TRUE(cupsd_->running()) << "the private cupsd did not start; see " << cupsd_->errorLog();
    ::setenv("CUPS_SERVER", cupsd_->server().c_str(), 1);
    // cupsSetServer holds for the calling thread only. The environment variable set along with it
    // is what threads started later by a test go by.
    cupsSetServer(cupsd_->server().c_str());
    print::resetPrintOutput();
    // The date is fixed because the expiry dates of the goods are counted from it and the golden
    // page must not change from day to day.
    term.clock().setToday(*core::Date::fromYmd(2024, 3, 5));
  }
  void TearDown() override {
    if (!cupsd_) return;
    // The print code holds only a plain pointer to the printer, so it is cleared before the
    // fixture's members are destroyed.
    print::setPrinter(nullptr);
    ShopTest::TearDown();
    cupsSetServer(nullptr);
    ::unsetenv("CUPS_SERVER");
    cupsd_.reset();
  }

  // printer_ owns the object and setPrinter receives a plain pointer to it, so the fixture must
  // keep it for as long as reports may print.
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
    // The record is locked before its fields are written and unlocked after, as is done for the
    // deletion below.
    ASSERT_TRUE(w.rlock());
    w.put("CAB", core::Value("MERCADINHO MODELO LTDA"));
    w.put("CAB1", core::Value("Rua Direita, 100 - Centro"));
    w.put("CAB2", core::Value("Lavrena - MG"));
    w.unlock();
    addGoods("ARROZ TIPO 1 5KG", 12, {{"XPRECO", num(25.9)}, {"PERECIVEL", core::Value("N")}, {"UM", core::Value("PCT")}});
    // The goods cover a promotion with expiry today, a negative stock already expired by three
    // days, and a deleted record.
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
  // The answer to the report's question is queued first, since IMPGERAL reads it while it runs.
  term.key(kEnter);
  IMPGERAL();
  const std::filesystem::path goldenPath = print::testing::goldenFile("reports", "impgeral.prn");
  ASSERT_FALSE(goldenPath.empty());
  const std::string golden = readFile(goldenPath);
  // The golden page's size tells receivedBytes when the whole page has arrived; the comparison
  // itself is byte for byte.
  print::testing::expectGolden(receivedBytes(cupsd_->output("balcao"), golden.size()), "reports", "impgeral.prn");
  // Exactly one job may exist, and it carries the report's name as its title.
  EXPECT_EQ(jobTitles("balcao"), std::vector<std::string>{"IMPGERAL"});
}

// A home folder of the test's own while it lives, where libcups finds the station's printer
// options (HOME/.cups/lpoptions). libcups reads HOME once per thread: a thread started while
// the folder lives prints with its options.
class StationHome {
 public:
  // The folder is made before HOME points to it. An unset HOME leaves saved_ empty, so that the
  // destructor unsets it again instead of restoring a value.
  StationHome() : folder_("estoque-home") {
    std::filesystem::create_directories(folder_.path() / ".cups");
    if (const char* home = std::getenv("HOME")) saved_ = home;
    ::setenv("HOME", folder_.path().c_str(), 1);
  }
  // Runs before the members are destroyed, so HOME stops pointing to the folder before the folder
  // goes.
  ~StationHome() {
    if (saved_) ::setenv("HOME", saved_->c_str(), 1);
    else ::unsetenv("HOME");
  }
  std::filesystem::path lpoptions() const { return folder_.path() / ".cups/lpoptions"; }

 private:
  core::testing::TempFolder folder_;
  std::optional<std::string> saved_;
};

// Follows one report to three papers. For each, the job must finish as PDF, the printed document
// must have the expected page size and the golden page's words, and each word must sit where the
// program itself placed it.
TEST_F(CupsPrintingTest, AQueueWithADriverGetsAPdfOnItsPaperAndItsFiltersPassItOnUnscaled) {
  if (!print::testing::popplerAvailable()) GTEST_SKIP() << "pdftotext is not installed";
  struct Case {
    const char* what;
    const char* queue;
    const char* stationOptions;  // the station's lpoptions
    const char* pageSize;
  };
  // The last two cases use the same queue, so the different page size can only come from the
  // station's options.
  const Case cases[] = {
      {"the queue's A4", "laser", "", "595 x 842 pts (A4)"},
      {"the queue's Letter", "carta", "", "612 x 792 pts (letter)"},
      {"the A4 this station chose for a Letter queue", "carta", "Dest carta media=iso_a4_210x297mm\n",
       "595 x 842 pts (A4)"},
  };
  smallShop();
  const std::string golden = readFile(print::testing::goldenFile("reports", "impgeral.prn"));
  // Must live through the whole loop, since every thread started in it looks for the options under
  // this HOME.
  const StationHome home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening the stream truncates what the earlier case wrote, and the temporary is closed at the
    // end of the statement, so the options are complete on disk before any thread reads them.
    std::ofstream(home.lpoptions()) << c.stationOptions;
    // finishedJob looks at the first job in the list, so a finished job left on a queue used twice
    // would be taken for the new one. The last argument purges the job instead of only cancelling
    // it.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, c.queue, CUPS_JOBID_ALL, 1);  // the earlier case's job forgotten
    usePrinter(std::string("cups:") + c.queue);
    ASSERT_TRUE(print::printer().ready());
    term.key(kEnter);
    // The new thread has not read HOME yet, so it picks up this case's options. Joining it at once
    // means the report has ended before the queue is examined.
    std::thread([] { IMPGERAL(); }).join();
    const std::optional<QueueJob> job = finishedJob(c.queue);
    ASSERT_TRUE(job.has_value()) << "the scheduler finished the job; see " << cupsd_->errorLog();
    EXPECT_EQ(job->title, "IMPGERAL");
    EXPECT_EQ(job->format, "application/pdf");
    EXPECT_EQ(job->state, IPP_JSTATE_COMPLETED) << "the filters accepted the document; see " << cupsd_->errorLog();
    const std::string printed = readFile(cupsd_->output(c.queue));
    // Checked with ASSERT because the PDF tools below can do nothing with other data.
    ASSERT_TRUE(printed.starts_with("%PDF-")) << "the printer receives PDF";
    EXPECT_EQ(print::testing::pdfInfo(printed, "Page size"), c.pageSize);
    const auto pages = print::testing::pdfTextPages(printed, "-layout");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(wordsOfLines(pages[0]), wordsOfLines(print::testing::textPagesOf(golden).at(0)));
    // The filters neither moved nor scaled the text laid out for the queue's paper.
    std::string own;
    std::optional<print::Paper> paper;
    // The paper is asked for in a fresh thread too, so that it takes the station's options into
    // account just as the report did.
    std::thread([&] { paper = print::pdfPaperOf(c.queue); }).join();
    ASSERT_TRUE(paper.has_value());
    // The golden page is rendered here for the same paper, giving the word positions as they were
    // before the filters.
    ASSERT_TRUE(print::renderPdf(golden, *paper, "IMPGERAL", own).ok);
    const auto sent = print::testing::pdfWords(own), received = print::testing::pdfWords(printed);
    // Words are compared by index, so the counts must agree before the loop. Positions may differ
    // by up to 0.5 to leave room for rounding.
    ASSERT_EQ(received.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_NEAR(received[i].xMin, sent[i].xMin, 0.5) << sent[i].text;
      EXPECT_NEAR(received[i].yMax, sent[i].yMax, 0.5) << sent[i].text;
    }
  }
}

// Uses the queue that received a PDF in the test above, so the raw format and the unchanged bytes
// are due to the mapping's prefix alone.
TEST_F(CupsPrintingTest, CupsRawSendsTheBytesAsTheyAreEvenToAQueueWithADriver) {
  smallShop();
  usePrinter("cups-raw:laser");
  ASSERT_TRUE(print::printer().ready());
  term.key(kEnter);
  IMPGERAL();
  // Once the job has finished its output can be read directly, without waiting for a size as the
  // first test does.
  const std::optional<QueueJob> job = finishedJob("laser");
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->format, "application/vnd.cups-raw");
  EXPECT_EQ(job->state, IPP_JSTATE_COMPLETED);
  print::testing::expectGolden(readFile(cupsd_->output("laser")), "reports", "impgeral.prn");
}

// An unknown queue and a stopped one both answer that they are not ready. For the stopped one the
// report is then run to the question about the printer and given up there.
TEST_F(CupsPrintingTest, AStoppedOrUnknownQueueIsNotReadyAndTheOperatorCanGiveUp) {
  usePrinter("cups:inexistente");
  EXPECT_FALSE(print::printer().ready());
  smallShop();
  usePrinter("cups:parada");
  EXPECT_FALSE(print::printer().ready());
  term.key(kEnter);  // "Sim" to the report's question
  // The check is queued between the two keys, so it looks at the screen while the question is
  // showing, before Esc answers it.
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Impressora não responde, Continua ?")); });
  term.key(kEsc);    // "Não"
  IMPGERAL();
  // The list includes finished jobs, so an empty one shows that nothing reached the queue at any
  // point.
  EXPECT_TRUE(jobTitles("parada").empty()) << "no job was sent";
}

}  // namespace
}  // namespace reports
