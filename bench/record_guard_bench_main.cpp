// What the record guard costs the lock helpers: R_LOCK + U_LOCK pairs on varying goods records
// of a shop, the program's way (each lock asks whether a left booking waits), with 0, 1, 3 and 7
// other stations running (each keeps a journal file of its own, which every lock looks at), and
// the same pairs with no guard for comparison. Prints one line per figure.
//
// Usage: record_guard_bench [PAIRS]
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/host_path.h"
#include "movements/booking.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/journal.h"
#include "store/locks.h"
#include "testing/shop_folder.h"

namespace {

constexpr long kGoods = 1000;

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void seed() {
  engine::Workspace w;
  store::DATAINIT(w);
  w.select(store::kEstoque);
  for (long i = 1; i <= kGoods; ++i) {
    w.append([&] {
      w.put("CODIGO", core::Value::number(static_cast<double>(i)));
      w.put("NOME", "ITEM " + std::to_string(i));
      w.put("QTDE", core::Value::number(1000));
    });
    w.unlock();
  }
  w.select(store::kCliente);
  w.append([&] { w.put("NOME", "CLIENTE"); });
  w.unlock();
}

// Another station: books one sale (which makes its journal) and stays until told to go.
pid_t otherStation(long goods, int go[2]) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  engine::Workspace w;
  store::DATAINIT(w);
  w.select(store::kSaida);
  w.append([&] {
    w.put("MERCADORIA", "ITEM " + std::to_string(goods));
    w.put("QTDE", core::Value::number(1));
    w.put("PAGA", "S");
  });
  movements::bookSale(w, 1, goods);
  store::U_LOCK(w);
  char c;
  ::close(go[1]);
  [[maybe_unused]] ssize_t r = ::read(go[0], &c, 1);
  _exit(0);
}

double pairsPerSecond(engine::Workspace& w, long pairs) {
  w.select(store::kEstoque);
  const double t = now();
  for (long i = 0; i < pairs; ++i) {
    w.go(1 + (i * 37) % kGoods);
    store::R_LOCK(w);
    store::U_LOCK(w);
  }
  return static_cast<double>(pairs) / (now() - t);
}

}  // namespace

int main(int argc, char** argv) {
  const long pairs = argc > 1 ? std::atol(argv[1]) : 100000;
  testkit::ShopFolder shop("estoque-guard-bench", testkit::ShopFolder::Storage::Memory);
  seed();
  engine::Workspace w;
  store::DATAINIT(w);
  std::vector<pid_t> others;
  int go[2];
  if (pipe(go) != 0) return 1;
  for (int wanted : {0, 1, 3, 7}) {
    while (static_cast<int>(others.size()) < wanted) {
      others.push_back(otherStation(static_cast<long>(others.size()) + 1, go));
      sleep(1);  // its journal made
    }
    std::printf("%-52s %9.0f pairs/s\n", ("R_LOCK + U_LOCK, guarded, " + std::to_string(wanted) + " other stations").c_str(),
                pairsPerSecond(w, pairs));
  }
  engine::RecordGuard* guard = engine::recordGuard();
  engine::setRecordGuard(nullptr);
  std::printf("%-52s %9.0f pairs/s\n", "R_LOCK + U_LOCK, no guard, 7 other stations", pairsPerSecond(w, pairs));
  engine::setRecordGuard(guard);
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : others) waitpid(pid, nullptr, 0);
  return 0;
}
