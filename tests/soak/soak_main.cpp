// Soak run of a shop of several stations: worker processes make sales, inflows, cancellations
// of sales with their goods given back, and new goods codes on one shop through the routines the screens use, for a while; some are killed in the
// middle of their work and replaced. Afterwards every goods item's stock must equal its start
// plus its booked inflows minus its booked sales, no goods code may be taken twice, and an
// independent reader (python3-dbfread) must read every table as the engine does.
//
// Usage: estoque_soak SECONDS [WORKERS]. Prints what it did; exit code 0 when every check held.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "movements/station_work.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/engine/error_hook.h"
#include "store/engine/host_path.h"
#include "store/shop_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

void seed() {
  engine::Workspace w;
  store::DATAINIT(w);
  movements::testing::seedWork(w);
}

[[noreturn]] void work(unsigned seedValue, Clock::time_point until) {
  engine::setErrorHook([](const engine::ErrorInfo& e) -> engine::ErrorAnswer {
    std::fprintf(stderr, "worker %d: %s %s\n", getpid(), e.description.c_str(), e.fileName.c_str());
    _exit(90);
  });
  std::mt19937 rng(seedValue);
  engine::Workspace& w = engine::db();
  store::DATAINIT(w);
  while (Clock::now() < until) movements::testing::doSomeWork(w, rng);
  w.closeAll();
  _exit(0);
}

pid_t startWorker(unsigned seedValue, Clock::time_point until) {
  const pid_t pid = fork();
  if (pid == 0) work(seedValue, until);
  return pid;
}

// Every check over the tables after the run; answers the number of faults found.
int check() {
  engine::Workspace w;
  store::DATAINIT(w);  // finishes what killed workers left
  const movements::testing::WorkCheck c = movements::testing::checkWork(w);
  for (const std::string& fault : c.faults) std::printf("FAULT: %s\n", fault.c_str());
  std::printf("booked: %ld sale lines, %ld inflow lines (%ld lines left unbooked by killed workers); %ld goods codes\n",
              c.sales, c.inflows, c.unbooked, c.codes);
  return static_cast<int>(c.faults.size());
}

// The independent reader's count of live records of each table, against the engine's.
int checkWithDbfread() {
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) {
    std::printf("python3-dbfread missing: the independent read was skipped\n");
    return 0;
  }
  int faults = 0;
  engine::Workspace w;
  for (const store::TableDef& t : store::catalogue()) {
    w.select(t.area);
    w.use(engine::hostPath(t.path), engine::OpenMode::Shared);
    long live = 0;
    for (w.goTop(); !w.eof(); w.skip())
      if (!w.deleted()) ++live;
    const std::string command = "/usr/bin/python3 -c \"import dbfread,sys; print(len(dbfread.DBF(sys.argv[1], encoding='cp850', load=True).records))\" " + engine::hostPath(t.path);
    FILE* p = popen(command.c_str(), "r");
    long seen = -1;
    if (p && std::fscanf(p, "%ld", &seen) != 1) seen = -1;
    if (p) pclose(p);
    if (seen != live) {
      std::printf("FAULT: dbfread reads %ld live records of %s, the engine %ld\n", seen, t.alias.c_str(), live);
      ++faults;
    }
  }
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: estoque_soak SEGUNDOS [ESTACOES]\n");
    return 2;
  }
  const int seconds = std::atoi(argv[1]);
  const int workers = argc > 2 ? std::atoi(argv[2]) : 4;
  store::testing::ShopFolder shop("estoque-soak");
  seed();
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  std::mt19937 rng(20261215);
  std::vector<pid_t> running;
  unsigned seeds = 1;
  for (int i = 0; i < workers; ++i) running.push_back(startWorker(seeds++, until));
  int killed = 0;
  // Now and then a worker is killed wherever it is, and another station starts in its place.
  while (Clock::now() < until) {
    usleep(200000 + rng() % 800000);
    if (Clock::now() >= until) break;
    pid_t& victim = running[rng() % running.size()];
    kill(victim, SIGKILL);
    waitpid(victim, nullptr, 0);
    ++killed;
    victim = startWorker(seeds++, until);
  }
  int failed = 0;
  for (pid_t pid : running) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  std::printf("%d workers for %d s, %d killed in the middle and replaced, %d ended badly\n", workers, seconds, killed, failed);
  const int faults = check() + checkWithDbfread() + failed;
  std::printf(faults == 0 ? "soak: every check held\n" : "soak: %d faults\n", faults);
  return faults == 0 ? 0 : 1;
}
