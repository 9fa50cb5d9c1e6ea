// Two movement reports on a large shop, each printed two ways: the naive nested order
// and the one-pass lookup the program uses. The receivables report (clients with
// accounts due today): for each client, the sale lines scanned from the top to its first
// qualifying line. The goods movement report of one goods item: for each of its inflow lines,
// the suppliers scanned from the top. Checks that both jobs of a report are identical byte for
// byte and prints the times and their ratio.
//   movement_reports_bench [CLIENTS [SALE_LINES [SUPPLIERS [INFLOW_LINES]]]]
//   (default 5,000 clients, 500,000 sale lines, 2,000 suppliers, 200,000 inflow lines)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "engine/dbf_format.h"
#include "engine/host_path.h"
#include "engine/table_writer.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "printing/printer.h"
#include "reports/movement_reports.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "testing/shop_folder.h"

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
  if (!writer.begin(engine::hostPath(t.path), fields).ok()) std::exit(1);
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
  if (!writer.finish(engine::OnExisting::Replace).ok()) std::exit(1);
}

std::string clientName(long n) { return "CLIENTE NUMERO " + std::to_string(n); }

// The goods the movement report is printed for: one line in four of each movement table.
const std::string kGoods = "ARROZ TIPO 1 5KG";
std::string goodsOf(long n) { return n % 4 == 0 ? kGoods : "PRODUTO " + std::to_string(n % 2000); }

// One client in ten has unpaid lines due in the coming days; the others' lines are all in the
// past or paid, so the nested order reads the whole table for nine clients in ten.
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
    put("MERCADORIA", core::Value(goodsOf(n)));
    put("QTDE", core::Value::number(static_cast<double>(n % 20 + 1), 6, 0));
    put("XPRECO", core::Value::number(static_cast<double>(n % 10000) / 7.0, 8, 2));
  });
}

// Suppliers coded 1 to `suppliers`; one inflow line in twenty names a code no supplier has.
void buildInflows(long suppliers, long lines, const core::Date& today) {
  build(store::kFornec, suppliers, [&](long n, auto put) {
    put("CODIGO", core::Value::number(static_cast<double>(n), 6, 0));
    put("NOME", core::Value("FORNECEDOR NUMERO " + std::to_string(n)));
    put("ATIVO", core::Value("S"));
  });
  build(store::kEntradas, lines, [&](long n, auto put) {
    const long code = n % 20 == 0 ? suppliers + 1 : n % suppliers + 1;
    put("EMPRESACOD", core::Value::number(static_cast<double>(code), 6, 0));
    put("DATA", core::Value(today.plusDays(-(n % 300))));
    put("MERCADORIA", core::Value(goodsOf(n)));
    put("QTDE", core::Value::number(static_cast<double>(n % 50 + 1), 7, 0));
  });
}

// The nested order: the suppliers from the top to the first with the code.
std::string scannedSupplierName(double code) {
  engine::Workspace& w = engine::db();
  w.select(store::kFornec);
  for (w.goTop(); !w.eof(); w.skip())
    if (w.num("CODIGO") == code) return w.str("NOME");
  return std::string(50, ' ');
}

// The nested order: for each live client, the live sale lines from the top until the first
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

template <typename Body>
std::string printJob(const char* title, Body body) {
  print::setDevice(print::Device::Printer, title);
  print::MONTACAB();
  body();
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

struct Figures {
  double linear = 0, nested = 0;
  bool same = false;
};

template <typename Linear, typename Nested>
Figures compare(const char* report, const std::string& job, Linear linearBody, Nested nestedBody) {
  Figures f;
  const std::string linearTitle = job + "-LINEAR", nestedTitle = job + "-NESTED";
  double t = now();
  const std::string linear = printJob(linearTitle.c_str(), linearBody);
  f.linear = now() - t;
  t = now();
  const std::string nested = printJob(nestedTitle.c_str(), nestedBody);
  f.nested = now() - t;
  f.same = !linear.empty() && linear == nested;
  std::printf("%s\n  one pass with a lookup:   %9.3f s\n  the naive nested scan:    %9.3f s\n"
              "  ratio: %.0f times faster; printed jobs of %zu bytes, %s\n",
              report, f.linear, f.nested, f.nested / f.linear, linear.size(), f.same ? "identical" : "DIFFERENT");
  std::fflush(stdout);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const long clients = argc > 1 ? std::atol(argv[1]) : 5000;
  const long lines = argc > 2 ? std::atol(argv[2]) : 500000;
  const long suppliers = argc > 3 ? std::atol(argv[3]) : 2000;
  const long inflows = argc > 4 ? std::atol(argv[4]) : 200000;
  const core::Date today = *core::Date::fromYmd(2024, 3, 5);
  testkit::ShopFolder folder("estoque-movement-bench");
  std::printf("building a shop of %ld clients, %ld sale lines, %ld suppliers and %ld inflow lines...\n", clients, lines,
              suppliers, inflows);
  buildShop(clients, lines, today);
  buildInflows(suppliers, inflows, today);
  store::DATAINIT();
  auto printer = print::printerFor("dir:jobs");
  print::setPrinter(printer.get());

  const std::string goods = kGoods + std::string(50 - kGoods.size(), ' ');  // NOME as stored
  const Figures movement = compare(
      "goods movement report (RELMOV)", "RELMOV", [&] { reports::movementBody(goods, reports::supplierIndex()); },
      [&] { reports::movementBody(goods, scannedSupplierName); });
  const Figures receivables = compare(
      "receivables due today (ARECEBER)", "ARECEBER", [&] { reports::receivablesBody(reports::clientsDueToday(today), today); },
      [&] { reports::receivablesBody(nestedClientsDueToday(today), today); });
  print::setPrinter(nullptr);
  engine::db().closeAll();
  return movement.same && receivables.same ? 0 : 1;
}
