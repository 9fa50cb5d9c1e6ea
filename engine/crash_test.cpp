// A station killed with SIGKILL at random moments while it writes and appends: afterwards
// every table opens in this engine and in an independent reader, and every record released
// (U_LOCK) before the kill holds its released value or a later one.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "core/cp850.h"
#include "engine/engine_fixture.h"
#include "testing/python_reader.h"
#include "testing/station_process.h"

namespace engine::testing {
namespace {

using testkit::Station;

constexpr int kRounds = 12;

class CrashTest : public EngineTest {
 protected:
  core::testing::TempFolder::Storage storage() const override { return core::testing::TempFolder::Storage::Memory; }
};

// Writes and appends forever, reporting "recno value" after each release.
[[noreturn]] void writer(const std::string& table, int report, unsigned seed) {
  std::minstd_rand rng(seed);
  Workspace ws;
  ws.use(table, OpenMode::Shared);
  for (long i = 1;; ++i) {
    if (ws.reccount() == 0 || rng() % 3 == 0) {
      ws.append();
    } else {
      ws.go(1 + static_cast<long>(rng() % static_cast<unsigned>(ws.reccount())));
      ws.waitLock();
    }
    const long n = ws.recno();
    ws.put("NOME", std::to_string(i));
    ws.put("QTDE", core::Value::number(static_cast<double>(i % 100000), 5, 0));
    ws.skip(0);
    ws.unlock();
    dprintf(report, "%ld %ld\n", n, i);
  }
}

std::map<long, long> readReports(int fd) {
  std::string text;
  char buf[65536];
  for (ssize_t r; (r = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(r));
  std::map<long, long> last;
  std::istringstream in(text);
  for (long n, v; in >> n >> v;) last[n] = std::max(last[n], v);
  return last;
}

TEST_F(CrashTest, KilledWriterLeavesReadableTablesWithEveryReleasedRecord) {
  std::mt19937 rng(20261215);
  std::vector<std::pair<std::string, long>> tables;  // file and the count the engine sees
  for (int round = 0; round < kRounds; ++round) {
    const std::string table = makeGoods("r" + std::to_string(round) + ".dbf", {});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const auto seed = static_cast<unsigned>(rng());
    Station station([&]() -> int {
      ::close(fds[0]);
      writer(table, fds[1], seed);
    });
    ::close(fds[1]);
    usleep(static_cast<useconds_t>(2000 + rng() % 40000));
    station.kill(SIGKILL);
    ASSERT_EQ(station.exitCode(), 100 + SIGKILL) << "round " << round;
    std::map<long, long> released = readReports(fds[0]);
    ::close(fds[0]);

    Workspace ws;
    ws.use(table, OpenMode::Shared);
    ASSERT_TRUE(ws.used()) << "round " << round;
    for (auto [n, value] : released) {
      ws.go(n);
      ASSERT_FALSE(ws.eof()) << "round " << round << ": record " << n << " lost";
      EXPECT_GE(std::stol(std::string(core::trim(ws.str("NOME")))), value) << "round " << round << " record " << n;
    }
    tables.emplace_back(table, ws.reccount());
  }
  EXPECT_TRUE(errors.empty());

  if (!pythonHas("dbfread")) return;
  std::string py = path("count.py");
  std::ofstream(py) << "import sys, dbfread\n"
                       "for p in sys.argv[1:]:\n"
                       "  t = dbfread.DBF(p, encoding='cp850')\n"
                       "  print(len(list(t)) + len(list(t.deleted)))\n";
  std::string command = std::string(kPython) + " " + py;
  for (auto& [file, count] : tables) command += " " + file;
  std::istringstream counts(commandOutput(command + " 2>&1"));
  // dbfread reads up to the end marker, not the header count: a record written by an append
  // whose header update the kill prevented shows up there as one more record.
  for (auto& [file, count] : tables) {
    long seen = -1;
    counts >> seen;
    EXPECT_TRUE(seen == count || seen == count + 1) << file << ": engine " << count << ", dbfread " << seen;
  }
}

}  // namespace
}  // namespace engine::testing
