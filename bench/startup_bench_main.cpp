// Start-up figures on a large shop: startup_bench [SALE_LINES [GOODS]]
// Builds a shop in a folder of its own under /tmp (default 1,000,000 sale lines and 200,000
// goods, every other table empty) and prints elapsed seconds, best of three runs, of:
//   - the start-up open (DATAINIT) with nothing to remove: each table is read, none rewritten;
//   - the start-up open with one deleted sale line: the sale table is rewritten and synced;
//   - the compaction of every table, which a start-up made whatever the tables held.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/dbf_format.h"
#include "engine/host_path.h"
#include "engine/table_writer.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "testing/shop_folder.h"

namespace {

constexpr int kRuns = 3;

double wallNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The table's file replaced by `count` records with a name and a quantity.
void fill(int area, long count) {
  const store::TableDef& t = store::tableDef(area);
  engine::TableWriter writer;
  if (!writer.begin(engine::hostPath(t.path), t.fields).ok()) std::exit(1);
  const engine::DbfLayout layout = [&] {
    engine::DbfLayout l;
    if (!engine::parseLayout(engine::buildHeader(t.fields, 0, {}), l).empty()) std::exit(1);
    return l;
  }();
  std::string rec(static_cast<std::size_t>(layout.recordLength), ' ');
  for (long n = 1; n <= count; ++n) {
    rec.assign(rec.size(), ' ');
    for (const engine::FieldLayout& f : layout.fields) {
      if (f.def.name == "MERCADORIA" || f.def.name == "NOME")
        engine::encodeField(f.def, core::Value("PRODUTO " + std::to_string(n % 9973)), &rec[static_cast<std::size_t>(f.offset)]);
      if (f.def.name == "QTDE")
        engine::encodeField(f.def, core::Value::number(static_cast<double>(n % 50)), &rec[static_cast<std::size_t>(f.offset)]);
    }
    if (!writer.add(rec.data()).ok()) std::exit(1);
  }
  if (!writer.finish(engine::OnExisting::Replace).ok()) std::exit(1);
}

double best(const std::function<void()>& prepare, const std::function<void()>& run) {
  double fastest = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    const double start = wallNow();
    run();
    fastest = std::min(fastest, wallNow() - start);
  }
  return fastest;
}

void startUp() {
  engine::Workspace w;
  store::DATAINIT(w);
}

void deleteOneSaleLine() {
  engine::Workspace w;
  w.use(engine::hostPath(store::tableDef(store::kSaida).path), engine::OpenMode::Exclusive);
  w.go(w.reccount() / 2);
  w.deleteRecord();
}

void compactEveryTable() {
  engine::Workspace w;
  for (const store::TableDef& t : store::catalogue()) {
    w.use(engine::hostPath(t.path), engine::OpenMode::Exclusive);
    t.startup == store::Startup::Empty ? w.zap() : w.pack();
    w.close();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long saleLines = argc > 1 ? std::atol(argv[1]) : 1000000;
  const long goods = argc > 2 ? std::atol(argv[2]) : 200000;
  testkit::ShopFolder shop("estoque-startup-bench");
  std::printf("building a shop of %ld sale lines and %ld goods in %s...\n", saleLines, goods, shop.path().c_str());
  fill(store::kSaida, saleLines);
  fill(store::kEstoque, goods);
  startUp();  // the config record, and the page cache warmed
  std::printf("start-up, nothing to remove:          %.3f s\n", best([] {}, startUp));
  std::printf("start-up, one deleted sale line:      %.3f s\n", best(deleteOneSaleLine, startUp));
  std::printf("compaction of every table:            %.3f s\n", best([] {}, compactEveryTable));
  return 0;
}
