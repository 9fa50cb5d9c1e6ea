// Reports benchmark: every report that walks a table, run as the operator runs it (its routine,
// the answers typed into a headless terminal, the printer mapped to a job folder) over a large
// shop, beside its floor: a plain scan of each table the report reads plus one write of the
// bytes it printed into a file of the job folder, synced as a job is. The two run in turns,
// ROUNDS times each, and the best processor time of each side is compared: the speed of a
// shared machine swings from one second to the next, so only figures taken side by side make a
// ratio. Then the balance printed as text (dir:) and as PDF (pdf:) in turns.
//   report_bench [GOODS [ROUNDS [ONLY [SAVE]]]]   (default 100,000 goods, 5 rounds; ONLY: the
//   reports whose label holds that text, without the text and PDF comparison, for a profiler;
//   SAVE: a folder that receives what each report printed, to compare two builds byte for byte)
// The shop: GOODS goods in three tax classes and ten groups, GOODS / 20 clients, 2,000 suppliers,
// 20 employees, 5 x GOODS sale lines and 2 x GOODS inflow lines, one movement line in ten of
// the first goods item.
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/record_filler.h"
#include "core/value.h"
#include "engine/dbf_format.h"
#include "engine/host_path.h"
#include "engine/workspace.h"
#include "maintenance/expiry_check.h"
#include "print_run/print_run.h"
#include "printing/printer.h"
#include "printing/text_sheets.h"
#include "reports/goods_reports.h"
#include "reports/inventory_reports.h"
#include "reports/movement_reports.h"
#include "reports/people_reports.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "terminal/headless_terminal.h"
#include "terminal/keys.h"
#include "testing/shop_folder.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace {

using terminal::HeadlessTerminal;

const core::Date kToday = *core::Date::fromYmd(2024, 3, 5);
constexpr const char* kJobs = "impressos";

double processorMillis(const std::function<void()>& fn) {
  timespec start{}, end{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  fn();
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
  return (static_cast<double>(end.tv_sec - start.tv_sec) * 1e9 + static_cast<double>(end.tv_nsec - start.tv_nsec)) / 1e6;
}

double elapsedMillis(const std::function<void()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ---- The shop ------------------------------------------------------------------------------

// Writes the table of `area` whole, `count` records filled by `fill(n, put)`, over the empty
// one the shop folder made: header, records, end-of-file byte.
template <typename Fill>
void build(int area, long count, Fill fill) {
  const store::TableDef& t = store::tableDef(area);
  bench::RecordFiller rec(t);
  auto put = [&](const char* name, const core::Value& v) { rec.put(name, v); };
  std::ofstream out(engine::hostPath(t.path), std::ios::binary | std::ios::trunc);
  out << engine::buildHeader(t.fields, static_cast<std::uint32_t>(count), kToday);
  for (long n = 1; n <= count; ++n) {
    rec.clear();
    fill(n, put);
    out.write(rec.record().data(), static_cast<std::streamsize>(rec.record().size()));
  }
  out.put(engine::kEndOfFile);
  if (!out.flush()) std::exit(1);
}

core::Value num(double v) { return core::Value::number(v, 19, 4); }
core::Value text(const std::string& s) { return core::Value(s); }
core::Value day(long offset) { return core::Value(kToday.plusDays(offset)); }

std::string goodsName(long i) {
  char name[64];
  std::snprintf(name, sizeof name, "MERCADORIA DE TESTE NUMERO %06ld", i);
  return name;
}
std::string clientName(long i) { return "CLIENTE NUMERO " + std::to_string(i); }
std::string groupName(long i) { return "GRUPO " + std::to_string(i % 10 + 1); }

struct ShopSize {
  long goods, clients, suppliers, employees, saleLines, inflowLines;
};

// Goods in the three tax classes, one in ten with quantity 0, one in four below its maximum,
// one in five perishable, one in seven on promotion.
void buildGoods(const ShopSize& size) {
  const char* classes = "TIO";
  build(store::kEstoque, size.goods, [&](long i, auto put) {
    put("CODIGO", num(static_cast<double>(i)));
    put("NOME", text(goodsName(i)));
    put("TIPO", text(std::string(1, classes[i % 3])));
    put("UM", text("UN"));
    put("QTDE", num(static_cast<double>(i % 10 == 0 ? 0 : i % 97)));
    put("XPRECO", num(1 + static_cast<double>(i % 5000) / 100.0));
    put("PRECOCUSTO", num(0.5 + static_cast<double>(i % 4000) / 100.0));
    put("PROMOCAO", num(i % 7 == 0 ? 10 : 0));
    put("FORNECEDOR", num(static_cast<double>(i % 20 + 1)));
    put("PERECIVEL", text(i % 5 == 0 ? "S" : "N"));
    put("VENCIMENTO", day(i % 60));
    put("ESTOMAX", num(i % 4 == 0 ? 200 : 0));
    put("GRUPO", text(groupName(i)));
    put("LOCAL", text("A-" + std::to_string(i % 99)));
  });
  build(store::kGrupos, 10, [&](long i, auto put) { put("GRUPO", text(groupName(i - 1))); });
}

void buildPeople(const ShopSize& size) {
  build(store::kCliente, size.clients, [&](long i, auto put) {
    put("CODIGO", num(static_cast<double>(i)));
    put("NOME", text(clientName(i)));
    put("FONE", text("3599990000"));
    put("TOLERANCIA", num(static_cast<double>(i % 7)));
    put("DEVE", text(i % 3 == 0 ? "S" : "N"));
  });
  build(store::kFornec, size.suppliers, [&](long i, auto put) {
    put("CODIGO", num(static_cast<double>(i)));
    put("NOME", text("FORNECEDOR NUMERO " + std::to_string(i)));
    put("CGC", text("12.345.678/0001-90"));
    put("ULTIMO", day(-(i % 100)));
    put("ATIVO", text(i % 4 == 0 ? "N" : "S"));
  });
  build(store::kFuncion, size.employees, [&](long i, auto put) {
    put("CODIGO", num(static_cast<double>(i)));
    put("NOME", text("FUNCIONARIO NUMERO " + std::to_string(i)));
    put("PORCENT", num(5));
  });
}

// One movement line in ten is of the first goods item; one client in ten owes lines due soon.
void buildMovements(const ShopSize& size) {
  auto goods = [&](long n) { return n % 10 == 0 ? 1 : n % size.goods + 1; };
  build(store::kSaida, size.saleLines, [&](long n, auto put) {
    const long client = n % size.clients + 1;
    put("FUNCOD", num(static_cast<double>(n % size.employees + 1)));
    put("DATAMOV", day(-(n % 300)));
    put("TIPO", text("NOTA"));
    put("CLIENTE", text(clientName(client)));
    put("CODIGO", num(static_cast<double>(client)));
    put("VENCIMENTO", day(client % 10 == 0 ? n % 9 : -(n % 300) - 1));
    put("NUMERO", text(std::to_string(10000000 + n / 5)));
    put("PAGA", text(n % 3 == 0 ? "S" : "N"));
    put("MERCADORIA", text(goodsName(goods(n))));
    put("MERCACOD", num(static_cast<double>(goods(n))));
    put("XPRECO", num(static_cast<double>(n % 10000) / 7.0));
    put("QTDE", num(static_cast<double>(n % 20 + 1)));
    put("DESCONTO", num(static_cast<double>(n % 4 == 0 ? 5 : 0)));
  });
  build(store::kEntradas, size.inflowLines, [&](long n, auto put) {
    put("TIPO", text("NOTA"));
    put("NUMERO", text(std::to_string(20000000 + n / 5)));
    put("DATA", day(-(n % 300)));
    put("EMPRESACOD", num(static_cast<double>(n % 20 == 0 ? size.suppliers + 1 : n % size.suppliers + 1)));
    put("MERCADORIA", text(goodsName(goods(n))));
    put("QTDE", num(static_cast<double>(n % 50 + 1)));
    put("PRECOCUST", num(static_cast<double>(n % 9000) / 9.0));
  });
}

// ---- The reports ---------------------------------------------------------------------------

struct Report {
  const char* label;
  void (*routine)();
  std::vector<int> answers;        // keys typed before the routine runs, in order
  std::vector<int> reads;          // the tables the report reads, each scanned once by the floor
  int startArea = 0;               // the area made current (at its first record) first; 0: none
  const char* jobFile = nullptr;   // the file the report writes; null: the newest job
};

void typeDate(std::vector<int>& keys, const char* ddmmyyyy) {
  for (const char* c = ddmmyyyy; *c; ++c) keys.push_back(static_cast<unsigned char>(*c));
  keys.push_back(terminal::kEnter);
}

std::vector<int> withPeriod(std::vector<int> before, std::vector<int> after) {
  typeDate(before, "01012023");
  typeDate(before, "31122024");
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

std::vector<Report> reportsToRun() {
  using namespace terminal;
  using namespace store;
  return {
      {"balance printed (BCUSTO)", reports::BCUSTO, {kEnter}, {kEstoque}},
      {"balance previewed (VBVENDA: file, viewer, End, Esc)", reports::VBVENDA, {kEnter, kEnd, kEsc}, {kEstoque}, 0,
       print::kPreviewFile},
      {"shopping list (LISTA)", reports::LISTA, {kEnter}, {kEstoque}},
      {"price list of every item (GPRECO)", reports::GPRECO, {kEnter}, {kEstoque}},
      {"analytic goods report (IMPGERAL)", reports::IMPGERAL, {kEnter}, {kEstoque}},
      {"goods of a group (MERCGRUPO)", reports::MERCGRUPO, {kEnter, kEnter}, {kEstoque}},
      {"goods near expiry (CARREGA)", maintenance::CARREGA, {'S', 'N'}, {kEstoque}},
      {"receivables due today (ARECEBER)", reports::ARECEBER, {kEnter}, {kCliente, kSaida}},
      {"goods movement of one item (RELMOV)", reports::RELMOV, {kEnter, kEnter}, {kFornec, kEntradas, kSaida}, kEstoque},
      {"cash report of a period (ICAIXA)", reports::ICAIXA, withPeriod({kEnter}, {}), {kSaida}},
      {"client's account lines (CLICON)", reports::CLICON, withPeriod({}, {kEnter}), {kSaida}, kCliente},
      {"commission sheet, detailed (COMISIONA)", reports::COMISIONA, withPeriod({kEnter}, {kEnter, kEnter}), {kSaida},
       kFuncion},
      {"clients (CLIG)", reports::CLIG, {kEnter}, {kCliente}, kCliente},
      {"suppliers (FGERAL)", reports::FGERAL, {kEnter}, {kFornec}, kFornec},
  };
}

std::filesystem::path newestJob() {
  std::filesystem::path last;
  for (const auto& e : std::filesystem::directory_iterator(kJobs))
    if (e.path().filename().string().front() != '.') last = std::max(last, e.path());
  return last;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void clearJobs() {
  for (const auto& e : std::filesystem::directory_iterator(kJobs)) std::filesystem::remove(e.path());
}

// Runs the report once; answers its processor time and the bytes it printed.
double runReport(HeadlessTerminal& term, const Report& r, std::string* printed) {
  if (r.startArea != 0) {
    engine::db().select(r.startArea);
    engine::db().goTop();
  }
  for (int key : r.answers) term.key(key);
  const double ms = processorMillis(r.routine);
  if (term.scriptLeft() != 0) {
    std::fprintf(stderr, "%s left %zu answers unread\n", r.label, term.scriptLeft());
    std::exit(1);
  }
  if (printed) *printed = fileBytes(r.jobFile ? std::filesystem::path(r.jobFile) : newestJob());
  clearJobs();
  return ms;
}

struct Floor {
  double scan = 0, write = 0;
  double total() const { return scan + write; }
};

// A plain scan of each table the report reads, under the resting filter every area keeps, and
// the printed bytes written at once into a file of the job folder and synced.
Floor floorOnce(const Report& r, const std::string& printed) {
  Floor f;
  engine::Workspace& w = engine::db();
  long records = 0;
  f.scan = processorMillis([&] {
    for (int area : r.reads) {
      w.select(area);
      for (w.goTop(); !w.eof(); w.skip()) ++records;
    }
  });
  const std::string path = std::string(kJobs) + "/.floor";
  f.write = processorMillis([&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, printed.data(), printed.size()) != static_cast<ssize_t>(printed.size()) || ::fsync(fd) != 0)
      std::exit(1);
    ::close(fd);
  });
  std::filesystem::remove(path);
  if (records == 0) std::exit(1);
  return f;
}

// Saved under the routine's name, the one in the label's parentheses.
void save(const std::string& folder, const Report& r, const std::string& printed) {
  const std::string label = r.label;
  const std::size_t open = label.rfind('(') + 1;
  const std::string name = label.substr(open, label.find_first_of(":)", open) - open);
  std::ofstream((std::filesystem::path(folder) / name).string(), std::ios::binary) << printed;
}

void timeReports(HeadlessTerminal& term, int rounds, const std::string& only, const std::string& saveTo) {
  std::printf("%-52s %9s %9s %9s %7s %9s\n", "report (processor time, best of each side)", "report", "scan", "+ write",
              "ratio", "printed");
  for (const Report& r : reportsToRun()) {
    if (std::string(r.label).find(only) == std::string::npos) continue;
    std::string printed;
    double best = runReport(term, r, &printed);  // also warms the page cache
    if (!saveTo.empty()) save(saveTo, r, printed);
    Floor floor = floorOnce(r, printed);
    for (int i = 1; i < rounds; ++i) {
      const Floor f = floorOnce(r, printed);
      if (f.total() < floor.total()) floor = f;
      best = std::min(best, runReport(term, r, nullptr));
    }
    std::printf("%-52s %6.1f ms %6.1f ms %6.1f ms %6.1f x %6.2f MB\n", r.label, best, floor.scan, floor.write,
                best / floor.total(), static_cast<double>(printed.size()) / 1e6);
    std::fflush(stdout);
  }
}

// The balance as text and as PDF, `rounds` times each in turns; the best processor and elapsed
// times of each side, their ratio.
void balanceTextAndPdf(HeadlessTerminal& term, int rounds) {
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
      best.elapsed = std::min(best.elapsed, elapsedMillis([&] { processor = processorMillis(reports::BCUSTO); }));
      best.processor = std::min(best.processor, processor);
    }
  }
  auto last = [](const char* folder) {
    std::filesystem::path newest;
    for (const auto& e : std::filesystem::directory_iterator(folder)) newest = std::max(newest, e.path());
    return fileBytes(newest);
  };
  const std::string job = last("balanco-texto");
  std::printf("balance as text and as PDF, best of %d rounds each: processor / elapsed time\n", rounds);
  std::printf("%-40s %8.1f / %8.1f ms %8.1f MB %6zu sheets\n", "  text job (dir:)", bestText.processor,
              bestText.elapsed, static_cast<double>(job.size()) / 1e6, print::sheetsOf(job).size());
  std::printf("%-40s %8.1f / %8.1f ms %8.1f MB\n", "  PDF document (pdf:)", bestPdf.processor, bestPdf.elapsed,
              static_cast<double>(last("balanco-pdf").size()) / 1e6);
  std::printf("%-40s %8.1f x (processor time; goal: at most 10 x, and under 1000 ms)\n", "  PDF / text",
              bestPdf.processor / bestText.processor);
}

}  // namespace

int main(int argc, char** argv) {
  const long goods = argc > 1 ? std::atol(argv[1]) : 100000;
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
  const std::string only = argc > 3 ? argv[3] : "";
  const std::string saveTo = argc > 4 ? std::filesystem::absolute(argv[4]).string() : "";
  const ShopSize size{goods, std::max(1L, goods / 20), 2000, 20, 5 * goods, 2 * goods};
  testkit::ShopFolder shop("estoque-report-bench");
  HeadlessTerminal term;
  terminal::setTerminal(&term);
  term.clock().setToday(kToday);
  toolkit::resetKt();
  toolkit::setProgramExit([](int code) { std::exit(code); });

  double load[3] = {};
  getloadavg(load, 3);
  std::printf("shop of %ld goods, %ld clients, %ld sale lines, %ld inflow lines; load average %.2f\n", size.goods,
              size.clients, size.saleLines, size.inflowLines, load[0]);
  std::printf("%-52s %6.1f ms\n", "building the tables", elapsedMillis([&] {
                buildGoods(size);
                buildPeople(size);
                buildMovements(size);
              }));
  toolkit::DESKTOP({.title = "Controle de estoque"});
  store::DATAINIT();
  const std::unique_ptr<print::Printer> printer = print::printerFor(std::string("dir:") + kJobs);
  print::setPrinter(printer.get());
  std::filesystem::create_directories(kJobs);

  timeReports(term, rounds, only, saveTo);
  if (only.empty()) balanceTextAndPdf(term, rounds);

  print::setPrinter(nullptr);
  engine::db().closeAll();
  terminal::setTerminal(nullptr);
  return 0;
}
