// Goods reports benchmark: the inventory balance printed and previewed, the shopping list and
// the price list over a shop of many goods (100,000 by default), in a temporary shop folder
// with the printer mapped to a job folder. Prints elapsed milliseconds per report. Then the
// balance printed as text (dir:) and as PDF (pdf:) in turns, with the processor time of each.
// Usage: report_bench [goods [rounds]]   (report_bench 10000 gives the 169-page balance)
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/value.h"
#include "reports/inventory_reports.h"
#include "reports/print/print_output.h"
#include "reports/print/print_run.h"
#include "reports/print/printer.h"
#include "reports/print/text_sheets.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/engine/host_path.h"
#include "store/engine/workspace.h"
#include "testing/shop_folder.h"
#include "toolkit/events.h"
#include "toolkit/terminal/headless_terminal.h"
#include "toolkit/terminal/keys.h"
#include "toolkit/text_viewer.h"
#include "toolkit/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

double millis(const std::function<void()>& fn) {
  const auto start = Clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Goods in the three tax classes, one in ten with quantity 0, one in four below its maximum.
void fillGoods(long count) {
  auto& d = engine::db();
  d.use(engine::hostPath(store::catalogue()[0].path), engine::OpenMode::Exclusive);
  char name[64];
  const char* classes = "TIO";
  for (long i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "MERCADORIA DE TESTE NUMERO %06ld", i);
    d.append();
    d.put("CODIGO", core::Value::number(static_cast<double>(i), 6, 0));
    d.put("NOME", core::Value(std::string(name)));
    d.put("TIPO", core::Value(std::string(1, classes[i % 3])));
    d.put("UM", core::Value("UN"));
    d.put("QTDE", core::Value::number(static_cast<double>(i % 10 == 0 ? 0 : i % 97), 7, 0));
    d.put("XPRECO", core::Value::number(1 + (i % 5000) / 100.0, 8, 2));
    d.put("PRECOCUSTO", core::Value::number(0.5 + (i % 4000) / 100.0, 8, 2));
    d.put("ESTOMAX", core::Value::number(static_cast<double>(i % 4 == 0 ? 200 : 0), 7, 0));
    d.put("FORNECEDOR", core::Value::number(static_cast<double>(i % 20 + 1), 6, 0));
  }
  d.close();
}

std::uintmax_t lastJobSize() {
  std::uintmax_t size = 0;
  if (!std::filesystem::exists("impressos")) return 0;
  std::filesystem::path last;
  for (const auto& e : std::filesystem::directory_iterator("impressos"))
    if (e.path() > last) last = e.path(), size = e.file_size();
  return size;
}

void report(const char* what, double ms, std::uintmax_t bytes) {
  std::printf("%-52s %10.1f ms %10.1f MB\n", what, ms, static_cast<double>(bytes) / 1e6);
}

// Runs the report once and prints its time and the size of what it printed.
void timeReport(const char* what, void (*routine)()) {
  const double ms = millis(routine);
  report(what, ms, lastJobSize());
}


double processorMillis(const std::function<void()>& fn) {
  timespec start{}, end{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  fn();
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
  return (static_cast<double>(end.tv_sec - start.tv_sec) * 1e9 + static_cast<double>(end.tv_nsec - start.tv_nsec)) / 1e6;
}

std::string lastJob(const char* folder) {
  std::filesystem::path last;
  for (const auto& e : std::filesystem::directory_iterator(folder)) last = std::max(last, e.path());
  std::FILE* f = std::fopen(last.c_str(), "rb");
  std::string s(static_cast<std::size_t>(std::filesystem::file_size(last)), '\0');
  if (f) s.resize(std::fread(s.data(), 1, s.size(), f)), std::fclose(f);
  return s;
}

// The balance as text and as PDF, `rounds` times each in turns (a shared machine's speed swings
// from one second to the next); the best processor and elapsed times of each side, their ratio.
void balanceTextAndPdf(terminal::HeadlessTerminal& term, int rounds) {
  const std::unique_ptr<print::Printer> text = print::printerFor("dir:balanco-texto");
  const std::unique_ptr<print::Printer> pdf = print::printerFor("pdf:balanco-pdf");
  struct Best {
    double processor = 1e300, elapsed = 1e300;
  } bestText, bestPdf;
  for (int i = 0; i < rounds; ++i) {
    for (print::Printer* p : {text.get(), pdf.get()}) {
      print::setPrinter(p);
      term.key(terminal::kEnter);
      Best& best = p == text.get() ? bestText : bestPdf;
      double processor = 0;
      best.elapsed = std::min(best.elapsed, millis([&] { processor = processorMillis(reports::BCUSTO); }));
      best.processor = std::min(best.processor, processor);
    }
  }
  const std::string job = lastJob("balanco-texto");
  std::printf("balance as text and as PDF, best of %d rounds each: processor / elapsed time\n", rounds);
  std::printf("%-40s %8.1f / %8.1f ms %8.1f MB %6zu sheets\n", "  text job (dir:)", bestText.processor,
              bestText.elapsed, static_cast<double>(job.size()) / 1e6, print::sheetsOf(job).size());
  std::printf("%-40s %8.1f / %8.1f ms %8.1f MB\n", "  PDF document (pdf:)", bestPdf.processor, bestPdf.elapsed,
              static_cast<double>(lastJob("balanco-pdf").size()) / 1e6);
  std::printf("%-40s %8.1f x (processor time; goal: at most 10 x, and under 1000 ms)\n", "  PDF / text",
              bestPdf.processor / bestText.processor);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace terminal;
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  testkit::ShopFolder shop("estoque-report-bench");
  HeadlessTerminal term;
  setTerminal(&term);
  toolkit::resetKt();
  toolkit::setProgramExit([](int code) { std::exit(code); });

  std::printf("shop of %ld goods\n", count);
  std::printf("%-52s %10.1f ms\n", "fill", millis([&] { fillGoods(count); }));
  toolkit::DESKTOP("Controle de estoque");
  store::DATAINIT();
  const std::unique_ptr<print::Printer> printer = print::printerFor("dir:impressos");
  print::setPrinter(printer.get());

  term.key(kEnter);
  timeReport("balance printed (BCUSTO)", reports::BCUSTO);
  term.key(kEnter);
  timeReport("shopping list (LISTA)", reports::LISTA);
  term.key(kEnter);
  timeReport("price list of every item (GPRECO)", reports::GPRECO);

  term.key(kEnter).key(kEnd).key(kPgUp).key(kEsc);
  const double preview = millis(reports::VBVENDA);
  const std::uintmax_t previewBytes = std::filesystem::file_size(print::kPreviewFile);
  report("balance previewed (VBVENDA: file, viewer, End, Esc)", preview, previewBytes);
  const std::string text = [] {
    std::FILE* f = std::fopen(print::kPreviewFile, "rb");
    std::string s(static_cast<std::size_t>(std::filesystem::file_size(print::kPreviewFile)), '\0');
    if (f) s.resize(std::fread(s.data(), 1, s.size(), f)), std::fclose(f);
    return s;
  }();
  term.key(kEnd).key(kPgUp).key(kHome).key(kEsc);
  report("viewer alone over balanco.txt (End, PgUp, Home, Esc)",
         millis([&] { toolkit::textViewer(text, 1, 1, 23, 78); }), text.size());

  balanceTextAndPdf(term, rounds);

  print::setPrinter(nullptr);
  engine::db().closeAll();
  setTerminal(nullptr);
  return 0;
}
