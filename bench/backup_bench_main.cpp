// The backup of a large shop while stations work: builds (or reuses) a shop in FOLDER with
// 1,000,000 sale lines, starts booking stations, and runs estoque-backup's criar and verificar
// on it a few times beside zip and unzip -t of the same files. Prints the times, the locked
// interval of each copy and the longest piece of station work (a sale, an inflow, a
// cancellation, a new goods code) seen without a backup running and while one ran.
//   backup_bench FOLDER [RUNS [STATIONS]]   (default 3 runs, 2 stations)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backup/create_backup.h"
#include "backup/verification.h"
#include "bench/record_filler.h"
#include "engine/dbf_format.h"
#include "engine/host_path.h"
#include "engine/table_writer.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "testing/station_work.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kSaleLines = 1000000;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
double monotonic() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// The sale lines written straight into a new saida.dbf, each booked against ITEM 1..12.
void buildSales() {
  const store::TableDef& t = store::tableDef(store::kSaida);
  engine::TableWriter writer;
  if (!writer.begin(engine::hostPath(t.path), t.fields).ok()) std::exit(1);
  bench::RecordFiller rec(t);
  for (long n = 1; n <= kSaleLines; ++n) {
    rec.clear();
    rec.put("MERCADORIA", movements::testing::workGoodsName(1 + static_cast<int>(n % movements::testing::kWorkGoods)));
    rec.put("CLIENTE", std::string("CLIENTE"));
    rec.put("NUMERO", std::to_string(10000000 + n / 5));
    rec.put("PAGA", std::string("S"));
    rec.put("QTDE", core::Value::number(0));
    rec.put("BAIXA", true);
    if (!writer.add(rec.record().data()).ok()) std::exit(1);
  }
  if (!writer.finish(engine::OnExisting::Replace).ok()) std::exit(1);
}

void buildShop(const std::string& folder) {
  if (fs::exists(folder + "/dados/saida.dbf")) return;
  for (const char* sub : {"dados", "config"}) fs::create_directories(folder + "/" + sub);
  fs::current_path(folder);
  for (const store::TableDef& t : store::catalogue())
    if (t.area != store::kSaida) engine::createTable(engine::hostPath(t.path), t.fields);
  std::printf("building %ld sale lines in %s ...\n", kSaleLines, folder.c_str());
  buildSales();
  engine::Workspace w;
  store::DATAINIT(w);
  movements::testing::seedWork(w);
}

// A station working until `until`, writing "start seconds" of every piece of work to its log.
pid_t startStation(unsigned seed, double until, const std::string& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::mt19937 rng(seed);
  engine::Workspace& w = engine::db();
  store::DATAINIT(w);
  std::ofstream out(log);
  while (monotonic() < until) {
    const double start = monotonic();
    movements::testing::doSomeWork(w, rng);
    out << start << ' ' << monotonic() - start << '\n';
  }
  out.close();
  _exit(0);
}

struct Window {
  double from, to;
};

// The longest piece of work that overlapped one of the windows, and the longest that did not.
std::pair<double, double> longestWork(const std::vector<std::string>& logs, const std::vector<Window>& windows) {
  double inside = 0, outside = 0;
  for (const std::string& log : logs) {
    std::ifstream in(log);
    for (double start, took; in >> start >> took;) {
      bool overlaps = false;
      for (const Window& w : windows) overlaps = overlaps || (start < w.to && start + took > w.from);
      (overlaps ? inside : outside) = std::max(overlaps ? inside : outside, took);
    }
  }
  return {inside, outside};
}

double timedCommand(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::printf("  (failed: %s)\n", command.c_str());
  return since(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: backup_bench PASTA [VEZES [ESTACOES]]\n");
    return 2;
  }
  const std::string folder = fs::absolute(argv[1]).string();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const int stations = argc > 3 ? std::atoi(argv[3]) : 2;
  fs::create_directories(folder);
  buildShop(folder);
  fs::current_path(folder);
  const std::string pen = folder + "/pendrive";
  fs::remove_all(pen);
  fs::create_directories(pen);
  double load[3] = {};
  if (getloadavg(load, 3) > 0) std::printf("load average %.2f\n", load[0]);

  const double stationsEnd = monotonic() + 3.0 + runs * 12.0;
  std::vector<pid_t> pids;
  std::vector<std::string> logs;
  for (int s = 0; s < stations; ++s) {
    logs.push_back(folder + "/station-" + std::to_string(s) + ".log");
    pids.push_back(startStation(static_cast<unsigned>(s + 1), stationsEnd, logs.back()));
  }
  sleep(2);  // the stations' own pace, before any backup

  std::vector<Window> windows;
  for (int run = 0; run < runs; ++run) {
    backup::CreateFigures f;
    backup::CreateOptions o;
    o.destination = pen;
    o.figures = &f;
    std::ostringstream out, err;
    const double from = monotonic();
    const auto start = Clock::now();
    const int code = backup::createBackup(o, out, err);
    const double created = since(start);
    windows.push_back({from, monotonic()});
    if (code != 0) {
      std::printf("criar failed: %s", err.str().c_str());
      continue;
    }
    const auto verifyStart = Clock::now();
    const bool whole = backup::verifyArchiveFile(f.path).ok();
    const double verified = since(verifyStart);
    const std::string zipPath = pen + "/zip-" + std::to_string(run) + ".zip";
    const double zipped = timedCommand("cd '" + folder + "' && zip -q -r '" + zipPath + "' dados config");
    const double unzipped = timedCommand("unzip -tq '" + zipPath + "' > /dev/null");
    fs::remove(zipPath);
    std::printf("run %d: tables %.1f MB, archive %.1f MB (zip %s)\n", run + 1, static_cast<double>(f.tableBytes) / 1e6,
                static_cast<double>(f.archiveBytes) / 1e6,
                whole ? "verified" : "NOT VERIFIED");
    std::printf("  criar %.2f s (copy %.3f s in %d attempt(s), stations held off %.3f s; compress and check %.2f s;"
                " write %.2f s) | zip -r %.2f s | ratio %.2f\n",
                created, f.snapshotSeconds, f.attempts, f.lockedSeconds, f.compressSeconds, f.writeSeconds, zipped,
                created / zipped);
    std::printf("  verificar %.2f s | unzip -t %.2f s | ratio %.2f\n", verified, unzipped, verified / unzipped);
    fs::remove(f.path);
  }
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  const auto [inside, outside] = longestWork(logs, windows);
  std::printf("longest piece of station work: %.3f s while criar ran, %.3f s otherwise\n", inside, outside);
  for (const std::string& log : logs) fs::remove(log);
  return 0;
}
