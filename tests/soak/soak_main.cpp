// Soak run of a shop of several stations: worker processes make sales, inflows, cancellations
// of sales with their goods given back, quick stock movements (F5), edits of sale lines through
// the line form's write (booking them when they were not), and new goods codes on one shop
// through the routines the screens use, for a while; some are killed in the middle of their work
// and replaced. Afterwards every goods item's stock must equal its start plus its booked inflows
// minus its booked sales plus its quick movements, no goods code may be taken twice, and an
// independent reader (python3-dbfread) must read every table as the engine does.
//
// A quick movement is noted in the worker's log before it is made and again once it is released;
// one noted only before (its worker killed in between) may or may not have landed, so the check
// accepts the stock with or without it. Movements are whole hundreds and lines hold at most
// five units, so a lost booking never passes for one.
//
// Usage: estoque_soak SECONDS [WORKERS]. Prints what it did; exit code 0 when every check held.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/error_hook.h"
#include "engine/host_path.h"
#include "movements/note_actions.h"
#include "movements/sales.h"
#include "registers/goods_register.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/locks.h"
#include "testing/shop_folder.h"
#include "testing/station_work.h"

namespace {

using Clock = std::chrono::steady_clock;
using movements::testing::kWorkGoods;
using movements::testing::workGoodsName;
using movements::testing::workGoodsRecno;

void seed() {
  engine::Workspace w;
  store::DATAINIT(w);
  movements::testing::seedWork(w);
}

std::string movementLog(pid_t pid) { return "f5-" + std::to_string(pid) + ".log"; }

// Appends a line to this worker's log of quick movements, whole (a killed worker never tears it).
void note(const std::string& line) {
  static const int fd = ::open(movementLog(getpid()).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(91);
}

// F5 on a goods item picked at random: whole hundreds in and out, as the goods register does it.
void quickMovement(engine::Workspace& w, std::mt19937& rng) {
  const int item = 1 + static_cast<int>(rng() % kWorkGoods);
  const int in = 100 * static_cast<int>(rng() % 4), out = 100 * static_cast<int>(rng() % 3);
  if (workGoodsRecno(w, workGoodsName(item)) == 0) return;
  note("I " + std::to_string(item) + " " + std::to_string(in - out) + "\n");
  registers::moveStock(core::Value::number(in), core::Value::number(out));
  note("D\n");
}

// The sale-line form on a line picked at random, as its operator would use it: the discount
// retyped, the quantity too while the line is unbooked, confirmed after a moment in which other
// stations go on; then, when the line is still unbooked, booked. Refusals (the line deleted,
// booked or changed meanwhile) leave it as the other station left it.
void editSaleLine(engine::Workspace& w, std::mt19937& rng) {
  w.select(store::kSaida);
  const long count = w.reccount();
  if (count == 0) return;
  w.go(1 + static_cast<long>(rng() % static_cast<unsigned long>(count)));
  if (w.eof() || w.deleted()) return;
  const movements::NoteDescription& d = movements::salesNote();
  const registers::Buffers seen = movements::seenLine(d);
  registers::Buffers typed;
  for (const char* field : {"MERCADORIA", "QTDE", "DESCONTO", "PAGA"}) typed.define(std::string("T") + field, w.get(field));
  typed["TDESCONTO"] = core::Value::number(static_cast<double>(rng() % 10));
  if (!seen.at("BAIXA").logical()) typed["TQTDE"] = core::Value::number(static_cast<double>(1 + rng() % 5));
  const long goods = workGoodsRecno(w, std::string(core::trimRight(typed.at("TMERCADORIA").str())));
  if (goods == 0) return;
  usleep(static_cast<useconds_t>(rng() % 3000));
  w.select(store::kSaida);
  if (!movements::writeLineForm(d, typed, seen, goods).empty()) return;
  if (w.logical("BAIXA")) return;
  movements::bookSale(w, 1, goods);
  w.select(store::kSaida);
  store::U_LOCK(w);
}

[[noreturn]] void work(unsigned seedValue, Clock::time_point until) {
  engine::setErrorHook([](const engine::ErrorInfo& e) -> engine::ErrorAnswer {
    std::fprintf(stderr, "worker %d: %s %s\n", getpid(), e.description.c_str(), e.fileName.c_str());
    _exit(90);
  });
  std::mt19937 rng(seedValue);
  engine::Workspace& w = engine::db();
  store::DATAINIT(w);
  // One piece of work in five is a quick movement or a sale line edited through its form; the
  // rest is the stations' booking work.
  while (Clock::now() < until) {
    const auto pick = static_cast<unsigned>(rng() % 10);
    if (pick == 0)
      quickMovement(w, rng);
    else if (pick == 1)
      editSaleLine(w, rng);
    else
      movements::testing::doSomeWork(w, rng);
  }
  w.closeAll();
  _exit(0);
}

pid_t startWorker(unsigned seedValue, Clock::time_point until) {
  const pid_t pid = fork();
  if (pid == 0) work(seedValue, until);
  return pid;
}

// The quick movements the workers' logs tell, by goods name: the sum of those released, and
// those whose worker was killed between its two notes (landed or not).
struct Movements {
  movements::testing::OtherMovements moved;
  long count = 0;  // released
};

Movements readMovementLogs() {
  Movements m;
  DIR* dir = opendir(".");
  while (dirent* e = dir ? readdir(dir) : nullptr) {
    const std::string name = e->d_name;
    if (!name.starts_with("f5-") || !name.ends_with(".log")) continue;
    std::ifstream in(name);
    std::optional<std::pair<std::string, double>> open;
    for (std::string kind; in >> kind;) {
      if (kind == "D" && open) {
        m.moved.released[open->first] += open->second;
        ++m.count;
        open.reset();
        continue;
      }
      int item = 0;
      double net = 0;
      in >> item >> net;
      open = {workGoodsName(item), net};
    }
    if (open) m.moved.uncertain[open->first].push_back(open->second);
  }
  if (dir) closedir(dir);
  return m;
}

// Every check over the tables after the run; answers the number of faults found.
int check() {
  const Movements logs = readMovementLogs();
  engine::Workspace w;
  store::DATAINIT(w);  // finishes what killed workers left
  const movements::testing::WorkCheck c = movements::testing::checkWork(w, logs.moved);
  for (const std::string& fault : c.faults) std::printf("FAULT: %s\n", fault.c_str());
  std::size_t cut = 0;
  for (const auto& entry : logs.moved.uncertain) cut += entry.second.size();
  std::printf("booked: %ld sale lines, %ld inflow lines (%ld lines left unbooked by killed workers); %ld goods codes; "
              "%ld quick movements (%zu more cut by a kill)\n",
              c.sales, c.inflows, c.unbooked, c.codes, logs.count, cut);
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
  testkit::ShopFolder shop("estoque-soak");
  seed();
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  std::mt19937 rng(20261215);
  std::vector<pid_t> running;
  unsigned seeds = 1;
  for (int i = 0; i < workers; ++i) running.push_back(startWorker(seeds++, until));
  int killed = 0;
  // Now and then a worker is killed wherever it is, and another station starts in its place.
  while (Clock::now() < until) {
    usleep(static_cast<useconds_t>(200000 + rng() % 800000));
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
