// The receivables report (clients with accounts due today) on a large shop, printed two ways:
// the order of the original program (for each client, the sale lines scanned from the top to
// its first qualifying line) and the one-pass lookup the program uses. Checks that both jobs
// are identical byte for byte and prints the times and their ratio.
//   receivables_bench [CLIENTS [SALE_LINES]]   (default 5,000 clients and 500,000 lines)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "reports/movement_reports.h"
#include "reports/print/print_layout.h"
#include "reports/print/print_output.h"
#include "reports/print/printer.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/engine/dbf_format.h"
#include "store/engine/table_writer.h"
#include "store/engine/workspace.h"
#include "store/shop_folder.h"

namespace {

using engine::FieldSpec;

double now() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

template <typename Fill>
void build(int area, long count, Fill fill) {
  const store::TableDef& t = store::tableDef(area);
  const std::vector<FieldSpec>& fields = t.fields;
  engine::TableWriter writer;
  if (!writer.begin(store::hostPath(t.path), fields).ok()) std::exit(1);
  std::vector<int> offsets;
  int offset = 1;
  for (const auto& f : fields) offsets.push_back(offset), offset += f.width;
  std::string rec(static_cast<std::size_t>(offset), ' ');
  auto put = [&](const char* name, const core::Value& v) {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == name) engine::encodeField(fields[i], v, &rec[static_cast<std::size_t>(offsets[i])]);
  };
  for (long n = 1; n <= count; ++n) {
    rec.assign(rec.size(), ' ');
    fill(n, put);
    if (!writer.add(rec.data()).ok()) std::exit(1);
  }
  if (!writer.finish(true).ok()) std::exit(1);
}

std::string clientName(long n) { return "CLIENTE NUMERO " + std::to_string(n); }

// One client in ten has unpaid lines due in the coming days; the others' lines are all in the
// past or paid, so the original order reads the whole table for nine clients in ten.
void buildShop(long clients, long lines, const core::Date& today) {
  build(store::kCliente, clients, [&](long n, auto put) {
    put("CODIGO", core::Value::number(static_cast<double>(n), 6, 0));
    put("NOME", core::Value(clientName(n)));
    put("TOLERANCIA", core::Value::number(static_cast<double>(n % 7), 3, 0));
  });
  build(store::kSaida, lines, [&](long n, auto put) {
    const long client = n % clients + 1;
    const bool soon = client % 10 == 0;
    put("CLIENTE", core::Value(clientName(client)));
    put("CODIGO", core::Value::number(static_cast<double>(client), 6, 0));
    put("VENCIMENTO", core::Value(soon ? today.plusDays(n % 9) : today.plusDays(-(n % 300) - 1)));
    put("DATAMOV", core::Value(today.plusDays(-(n % 300))));
    put("PAGA", core::Value(n % 3 == 0 ? "S" : "N"));
    put("MERCADORIA", core::Value("PRODUTO " + std::to_string(n % 2000)));
    put("QTDE", core::Value::number(static_cast<double>(n % 20 + 1), 6, 0));
    put("XPRECO", core::Value::number(static_cast<double>(n % 10000) / 7.0, 8, 2));
  });
}

// The original order: for each live client, the live sale lines from the top until the first
// unpaid one of its name and code due from today to today plus its tolerance.
std::vector<long> nestedClientsDueToday(const core::Date& today) {
  engine::Workspace& w = engine::db();
  std::vector<long> out;
  w.select(store::kCliente);
  for (w.goTop(); !w.eof(); w.skip()) {
    const std::string name = w.str("NOME");
    const double code = w.num("CODIGO");
    const core::Date last = today.plusDays(static_cast<long>(w.num("TOLERANCIA")));
    w.select(store::kSaida);
    for (w.goTop(); !w.eof(); w.skip()) {
      const core::Date due = w.date("VENCIMENTO");
      if (w.view("CLIENTE") == name && w.num("CODIGO") == code && due >= today && due <= last && w.view("PAGA") != "S") {
        out.push_back(0);
        break;
      }
    }
    w.select(store::kCliente);
    if (!out.empty() && out.back() == 0) out.back() = w.recno();
  }
  return out;
}

std::string printJob(const std::vector<long>& clients, const core::Date& today, const char* title) {
  print::setDevice(print::Device::Printer, title);
  print::MONTACAB();
  reports::receivablesBody(clients, today);
  print::EJECT();
  if (!print::setDevice(print::Device::Screen).ok) std::exit(1);
  std::string bytes;
  for (const auto& e : std::filesystem::directory_iterator("jobs"))
    if (e.path().filename().string().find(title) != std::string::npos) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      bytes = s.str();
    }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const long clients = argc > 1 ? std::atol(argv[1]) : 5000;
  const long lines = argc > 2 ? std::atol(argv[2]) : 500000;
  const core::Date today = *core::Date::fromYmd(2024, 3, 5);
  store::testing::ShopFolder folder("estoque-receivables-bench");
  std::printf("building a shop of %ld clients and %ld sale lines...\n", clients, lines);
  buildShop(clients, lines, today);
  store::DATAINIT();
  auto printer = print::printerFor("dir:jobs");
  print::setPrinter(printer.get());

  double t = now();
  const std::string linear = printJob(reports::clientsDueToday(today), today, "LINEAR");
  const double linearSeconds = now() - t;
  std::printf("one pass over each table:   %8.3f s\n", linearSeconds);
  std::fflush(stdout);
  t = now();
  const std::string nested = printJob(nestedClientsDueToday(today), today, "NESTED");
  const double nestedSeconds = now() - t;
  std::printf("sale lines scanned per client: %8.3f s\n", nestedSeconds);
  std::printf("ratio: %.0f times faster\n", nestedSeconds / linearSeconds);
  const bool same = !linear.empty() && linear == nested;
  std::printf("printed jobs: %zu bytes, %s\n", linear.size(), same ? "identical" : "DIFFERENT");
  print::setPrinter(nullptr);
  engine::db().closeAll();
  return same ? 0 : 1;
}
