// Browse grid benchmark: how long the grid takes to answer over a large goods table, with and
// without a narrowing filter. Prints milliseconds per operation. Usage: grid_bench [records]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/workspace.h"
#include "terminal/headless_terminal.h"
#include "testing/temp_folder.h"
#include "toolkit/browse_grid.h"
#include "views/record_fields.h"
#include "views/work_area_source.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs fn `times` times between two readings of a monotonic clock and returns the mean, so 200
// calls taking 50 ms in total give 0.25 ms. `times` must not be zero, as it is the divisor.
double millis(const std::function<void()>& fn, int times = 1) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i) fn();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / times;
}

// Opens the new table exclusively to fill it and closes it at the end, so that main can open it
// again in shared mode. XPRECO and QTDE are never put.
void makeGoods(const std::string& path, long count) {
  engine::createTable(path, {{"NOME", 'C', 40, 0}, {"CODIGO", 'N', 6, 0}, {"XPRECO", 'N', 9, 2}, {"QTDE", 'N', 6, 0}});
  auto& d = engine::db();
  d.use(path, engine::OpenMode::Exclusive);
  char name[48];
  for (long i = 1; i <= count; ++i) {
    // One name in ten thousand holds "RARO", as a narrow search would find.
    std::snprintf(name, sizeof name, "%s %06ld", i % 10000 == 0 ? "ARTIGO RARO" : "ARTIGO COMUM", i);
    d.append();
    d.put("NOME", std::string(name));
    // The field is six digits wide, so codes fit up to 999,999 records.
    d.put("CODIGO", core::Value::number(static_cast<double>(i), 6, 0));
  }
  d.close();
}

toolkit::BrowseGrid goodsGrid(toolkit::GridSource& source) {
  toolkit::BrowseGrid g(2, 1, 15, 77, source);
  g.addColumn(views::fieldColumn("NOME", "Nome"));
  g.addColumn(views::fieldColumn("XPRECO", "Preco R$"));
  g.addColumn(views::fieldColumn("QTDE", "Qtde"));
  g.setHeadSep("-");
  g.setColSep("|");
  return g;
}

void report(const char* what, double ms) { std::printf("%-44s %10.3f ms\n", what, ms); }

// The steps share one grid, and each starts where the last one stopped: paging up is timed from
// the last record, so the jump to the end must come before it.
void run(const char* title) {
  std::printf("%s\n", title);
  auto& d = engine::db();
  d.goTop();
  views::WorkAreaSource source(d);
  toolkit::BrowseGrid g = goodsGrid(source);
  report("open on the first record (draw all rows)", millis([&] { g.forceStable(); }));
  // With the default 100,000 records the search filter passes only ten, so at most nine of these
  // 200 moves can reach a new row.
  report("down one row", millis([&] { g.down(); g.forceStable(); }, 200));
  report("page down", millis([&] { g.pageDown(); g.forceStable(); }, 50));
  report("last record", millis([&] { g.goBottom(); g.forceStable(); }));
  report("page up", millis([&] { g.pageUp(); g.forceStable(); }, 50));
  report("first record", millis([&] { g.goTop(); g.forceStable(); }));
  report("refresh every row", millis([&] { g.refreshAll(); g.forceStable(); }, 50));
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 here, and the table stays empty.
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  const core::testing::TempFolder folder("estoque-grid-bench");
  const std::string path = folder.file("estoque.dbf");
  terminal::HeadlessTerminal term;
  terminal::setTerminal(&term);

  std::printf("goods table of %ld records\n", count);
  std::printf("%-44s %10.3f ms\n", "fill", millis([&] { makeGoods(path, count); }));
  auto& d = engine::db();
  d.use(path, engine::OpenMode::Shared);
  d.setFilter([&d] { return !d.deleted(); }, "!deleted()");
  run("not-deleted filter:");
  // Replaces the first filter; run then goes to the top again under this one.
  d.setFilter([&d] { return !d.deleted() && engine::contains("RARO", d.str("NOME")); }, "\"RARO\" $ nome");
  run("search filter passing one record in 10,000:");

  d.closeAll();
  // The terminal is a local of main, so the global pointer to it is cleared before it is
  // destroyed.
  terminal::setTerminal(nullptr);
  return 0;
}
