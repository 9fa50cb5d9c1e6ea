// Print runs end to end into a job folder: the page header, page breaks with the carried total,
// overprinting, the printer check, refused jobs and the preview file with its viewer.
#include "print_run/print_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/cp850.h"
#include "print_run/print_layout.h"
#include "printing/file_printers.h"
#include "terminal/keys.h"
#include "testing/memory_printer.h"
#include "testing/print_fixture.h"
#include "toolkit/events.h"

namespace print {
namespace {

using namespace core::literals;
using terminal::kEnter;
using terminal::kEsc;
using testing::readFile;

// A priced list of `lines` lines of 3 × 0.125 (each printed 0.38) from row 7, breaking pages
// at 50, with a wide amount on its first line, then the totals, an underlined (overprinted)
// total and the place-and-date foot.
PrintRun pricedList(int lines) {
  PrintRun run;
  run.name = "LISTA-TESTE";
  run.question = "Imprimir ?";
  run.waitText = "Imprimindo...";
  run.body = [lines] {
    printAt(4, 0, "Lista de teste emitida em 05/03/2024");
    printAt(5, 0, dashes(79));
    PagedLines linha(6);
    double total = 0;
    const auto heading = [&] {
      printAt(linha.row(), 0, "Descricao                     Valor");
      linha.advance();
    };
    heading();
    for (int i = 1; i <= lines; ++i) {
      const double amount = i == 1 ? 123456.78 : 3 * 0.125;
      printAt(linha.row(), 0, "Item " + std::to_string(i));
      printAt(linha.row(), 21, money(amount));
      addRounded(total, amount);
      if (linha.next(total) && i < lines) heading();
    }
    printAt(linha.row(), 0, dashes(79));
    printAt(linha.row() + 1, 0, "Total:" + money(total));
    printAt(linha.row() + 1, 0, "______");  // underlined on the same row
    printAt(linha.row() + 4, 30, placeAndDate(core::clock().today()));
    printAt(linha.row() + 7, 30, boxRule(49));
    printAt(linha.row() + 8, 0, kFoot);
  };
  return run;
}

using PrintRunTest = testing::PrintTest;

TEST_F(PrintRunTest, PagesBreakOnlyWhenABodyLineReachesRow50) {
  // The heading is on row 6, so 42 lines end on row 48 and 43 on row 49.
  const struct {
    int lines;
    const char* golden;
  } cases[] = {{42, "last_line_row48.prn"}, {43, "last_line_row49.prn"}};
  for (const auto& c : cases) {
    std::filesystem::remove_all("impressos");
    term.key(kEnter);  // "Sim"
    ASSERT_TRUE(printReport(pricedList(c.lines)));
    testing::expectGolden(onlyJob(), "print_run", c.golden);
  }
}

TEST_F(PrintRunTest, JobsAreNumberedInPrintingOrderUnderTheReportsName) {
  term.key(kEnter).key(kEnter);
  printReport(pricedList(1));
  printReport(pricedList(2));
  const auto list = jobs();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].filename(), "000001-LISTA-TESTE.prn");
  EXPECT_EQ(list[1].filename(), "000002-LISTA-TESTE.prn");
  EXPECT_NE(readFile(list[0]), readFile(list[1]));
}

TEST_F(PrintRunTest, ADeclinedQuestionOrAPrinterGivenUpPrintsNothing) {
  MemoryPrinter memory;
  setPrinter(&memory);
  term.key(kEsc);  // "Não" to the report's question
  EXPECT_FALSE(printReport(pricedList(1)));
  EXPECT_EQ(memory.readyChecks, 0);

  memory.isReady = false;
  term.key(kEnter);  // "Sim" to the report's question
  term.checkpoint([&] { EXPECT_TRUE(term.screenText().find("Impressora n\xC3\xA3o responde, Continua ?") != std::string::npos); });
  term.key(kEsc);  // "Não" to "Impressora não responde, Continua ?"
  EXPECT_FALSE(printReport(pricedList(1)));
  EXPECT_EQ(memory.readyChecks, 1);
  EXPECT_TRUE(memory.jobs.empty());
  EXPECT_EQ(term.windowCount(), 1) << "back on the screen that started the report";
}

TEST_F(PrintRunTest, SimToThePrinterQuestionAsksThePrinterAgain) {
  MemoryPrinter memory;
  memory.isReady = false;
  setPrinter(&memory);
  term.key(kEnter);                                // the report's question
  term.checkpoint([&] { memory.isReady = true; });  // the operator switches the printer on
  term.key(kEnter);                                // "Sim": try again
  EXPECT_TRUE(printReport(pricedList(1)));
  EXPECT_EQ(memory.readyChecks, 2);
  ASSERT_EQ(memory.jobs.size(), 1u);
  EXPECT_EQ(memory.jobs[0].title, "LISTA-TESTE");
  EXPECT_EQ(memory.jobs[0].bytes.back(), '\f') << "a printed report ends with the eject";
}

TEST_F(PrintRunTest, AJobThePrinterRefusesIsShownNotReportedAsPrinted) {
  MemoryPrinter memory;
  memory.refusal = "fila: recusada";
  setPrinter(&memory);
  term.key(kEnter);
  term.checkpoint([&] { EXPECT_TRUE(term.screenText().find("fila: recusada") != std::string::npos); });
  term.key(kEnter);  // "OK"
  EXPECT_FALSE(printReport(pricedList(1)));
}

// The screen's text with every run of blanks and line ends made one blank: a message wrapped in
// its box reads as one text.
std::string flattened(const std::string& screen) {
  std::string out;
  for (char c : screen) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

// A printer that notes what the terminal showed when a job reached it.
class WitnessPrinter final : public Printer {
 public:
  explicit WitnessPrinter(const terminal::HeadlessTerminal& t) : term_(t) {}
  bool ready() override { return true; }
  PrintStatus startJob(const std::string&) override { return {}; }
  void write(std::string_view) override {}
  PrintStatus endJob() override {
    for (int r = 0; r < term_.rows(); ++r) shown += term_.shownRow(r) + "\n";
    return {};
  }
  std::string shown;

 private:
  const terminal::HeadlessTerminal& term_;
};

// The screen is shown only when the program reads keys, and a print reads none until it ends:
// the job must not go out under the answered question, frozen there while a slow printer takes it.
TEST_F(PrintRunTest, TheScreenIsUpToDateBeforeTheJobGoesOut) {
  for (const char* waitText : {"Imprimindo...", ""}) {  // "": a card prints without a wait box
    SCOPED_TRACE(waitText);
    WitnessPrinter witness(term);
    setPrinter(&witness);
    PrintRun run = pricedList(1);
    run.waitText = waitText;
    term.key(kEnter);  // "Sim"
    ASSERT_TRUE(printReport(run));
    EXPECT_EQ(witness.shown.find("Imprimir ?"), std::string::npos) << witness.shown;
    if (*waitText) {
      EXPECT_NE(witness.shown.find(waitText), std::string::npos) << witness.shown;
    }
  }
}

// Keys typed while a job is being sent were typed at a screen that did not answer; they must
// not answer what comes next (here: start the same print again from a menu that stays open).
TEST_F(PrintRunTest, KeysTypedWhileAJobIsSentAreDropped) {
  MemoryPrinter memory;
  setPrinter(&memory);
  term.key(kEnter);  // "Sim"
  term.typeAhead(kEnter).typeAhead(kEnter).typeAhead(kEnter);  // typed at once, during the print
  ASSERT_TRUE(printReport(pricedList(1)));
  term.key(kEsc);
  EXPECT_EQ(toolkit::NINKEY(toolkit::Wait::Forever), kEsc) << "the next key is the one typed after the print";
  EXPECT_EQ(memory.jobs.size(), 1u);
}

// A device that takes nothing (a printer switched off, here a pipe nobody reads) is waited for
// a limited time; then the operator is asked, keys typed at the frozen screen do not answer,
// and "Não" abandons the job and says so, naming the printer.
TEST_F(PrintRunTest, APrinterThatTakesNothingIsAskedAboutAndNaoAbandonsTheJob) {
  const std::string fifo = (std::filesystem::current_path() / "lp0").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without a time limit the open would wait for ever: a reader comes after a while, so that a
  // printer that never gives up fails this test instead of hanging it.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done) return;
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    char buf[4096];
    while (!done) {
      if (::read(fd, buf, sizeof buf) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
  });
  PathPrinter device(fifo, 0.05);
  device.setTarget(fifo);
  setPrinter(&device);
  std::string asked, askedAgain, told;
  term.key(kEnter);                                // "Sim" to the report's question
  for (int i = 0; i < 4; ++i) term.typeAhead('N');  // typed at the frozen screen, unseen
  term.checkpoint([&] { asked = term.screenText(); });
  term.key(kEnter);                                // "Sim": wait on
  term.checkpoint([&] { askedAgain = term.screenText(); });
  term.key('N');                                   // "Não": abandon
  term.checkpoint([&] { told = flattened(term.screenText()); });
  term.key(kEnter);                                // "OK"
  const bool printed = printReport(pricedList(1));
  done = true;
  watchdog.join();
  EXPECT_FALSE(printed);
  EXPECT_NE(asked.find("Impressora n\xC3\xA3o responde, Continua ?"), std::string::npos) << asked;
  EXPECT_NE(askedAgain.find("Impressora n\xC3\xA3o responde, Continua ?"), std::string::npos) << askedAgain;
  EXPECT_NE(told.find("Impress\xC3\xA3o abandonada."), std::string::npos) << told;
  EXPECT_NE(told.find(fifo + " n\xC3\xA3o respondeu; o que faltava imprimir foi descartado."), std::string::npos) << told;
  EXPECT_EQ(term.windowCount(), 1) << "back on the screen that started the report";
}

// A failure is told in the operator's words: the printer as it was given, the reason in
// Portuguese, the whole text inside the box.
TEST_F(PrintRunTest, AFailedJobNamesThePrinterAndTheReasonInTheBox) {
  PathPrinter full("/dev/full");
  full.setTarget("/dev/full");
  setPrinter(&full);
  std::string told;
  term.key(kEnter);
  term.checkpoint([&] { told = flattened(term.screenText()); });
  term.key(kEnter);  // "OK"
  EXPECT_FALSE(printReport(pricedList(1)));
  EXPECT_NE(told.find("Falha na impress\xC3\xA3o."), std::string::npos) << told;
  EXPECT_NE(told.find("N\xC3\xA3o foi poss\xC3\xADvel imprimir em /dev/full. O disco est\xC3\xA1 cheio."), std::string::npos)
      << told;
}

TEST_F(PrintRunTest, APreviewWritesBalancoTxtWithoutEjectAndShowsItUntilEsc) {
  MemoryPrinter memory;
  setPrinter(&memory);
  term.key(kEnter);
  term.checkpoint([&] {
    // The file's first line on the viewer's first row: the page header's rule on row 4.
    EXPECT_EQ(term.text(4, 1, 5), "-----");
    EXPECT_EQ(term.text(5, 1, 31), "Lista de teste emitida em 05/03");
  });
  term.key(kEsc);
  const int windowsBefore = term.windowCount();
  EXPECT_TRUE(previewReport(pricedList(43)));
  EXPECT_EQ(term.windowCount(), windowsBefore);
  EXPECT_TRUE(memory.jobs.empty()) << "a preview prints nothing";
  const std::string preview = readFile(kPreviewFile);
  EXPECT_NE(preview.back(), '\f');
  EXPECT_NE(preview.find('\f'), std::string::npos) << "the page break is kept";

  // Printing afterwards goes to the printer again and leaves the preview file alone.
  term.key(kEnter);
  EXPECT_TRUE(printReport(pricedList(2)));
  EXPECT_EQ(memory.jobs.size(), 1u);
  EXPECT_EQ(readFile(kPreviewFile), preview);
}

}  // namespace
}  // namespace print
