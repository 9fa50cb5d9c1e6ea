#include "store/datainit.h"

#include <time.h>

#include <chrono>

#include "engine/error_hook.h"
#include "engine/host_path.h"
#include "engine/lock_wait.h"
#include "store/catalogue.h"
#include "store/journal.h"
#include "store/reorganization_scratch.h"
#include "store/startup_compaction.h"
#include "store/table_replacement.h"

namespace store {
namespace {

constexpr long kWaitStepNs = 50 * 1000 * 1000;

void pause() {
  timespec ts{0, kWaitStepNs};
  nanosleep(&ts, nullptr);
}

// Exclusive phase: only a station alone with the file may rewrite it, and does so only when
// there is something to remove.
void compactIfAlone(engine::Workspace& w, const TableDef& t) {
  w.setExclusive(true);
  w.use(t.path, engine::OpenMode::Exclusive);
  if (w.used() && !engine::networkError()) {
    if (t.area == kEstoque) removeReorganizationLeftovers();
    compactAtStartUp(w, t);
  }
  w.close();
  w.setExclusive(false);
}

// Another station holds the table exclusively for as long as a compaction lasts. After a wait
// far longer than that, the error handler says which table could not be opened; "Ignorar"
// waits again.
bool reportLongWait(const TableDef& t) {
  engine::ErrorInfo e;
  e.genCode = engine::kGenOpen;
  e.osCode = kSharingViolation;
  e.severity = 2;
  e.subsystem = "DBFENG";
  e.subCode = 1000 + engine::kGenOpen;
  e.description = "Open error";
  e.fileName = engine::hostPath(t.path);
  e.operation = "USE";
  e.canRetry = true;
  return engine::raiseError(e) == engine::ErrorAnswer::Retry;
}

// Shared phase: waits while another station holds the table exclusively.
void openShared(engine::Workspace& w, const TableDef& t, const DatainitOptions& options) {
  auto start = std::chrono::steady_clock::now();
  bool told = false;
  for (;;) {
    w.use(t.path, engine::OpenMode::Shared);
    if (w.used() || !engine::networkError()) break;  // opened, or reported as another failure
    if (!told && options.waiting) options.waiting(t);
    told = true;
    // Told by the line above; the observer still ends the program on a hang-up meanwhile.
    if (engine::LockWaitObserver* observer = engine::lockWaitObserver())
      observer->lasts({engine::LockWait::Kind::Open, engine::hostPath(t.path), 0,
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    if (std::chrono::steady_clock::now() - start >= options.longWait) {
      if (!reportLongWait(t)) return;
      start = std::chrono::steady_clock::now();
    }
    pause();
  }
  if (!w.used()) return;
  setRestingFilter(w);
  if (t.startup == Startup::CompactKeepOne && w.reccount() == 0) {
    w.append();
    w.unlock();
  }
}

// A booking a killed station left half done is finished before any compaction renumbers the
// records its journal names.
void finishLeftJournals(engine::Workspace& w, const DatainitOptions& options) {
  if (!unfinishedJournals()) return;
  // Opened here to wait for a station compacting a table; the finishing station opens its own.
  for (const TableDef& t : catalogue()) {
    w.select(t.area);
    openShared(w, t, options);
  }
  finishJournals();
  w.closeAll();
}

}  // namespace

void DATAINIT(engine::Workspace& w, const DatainitOptions& options) {
  finishTableReplacement();  // a restore killed midway: before anything reads a table
  finishLeftJournals(w, options);
  for (const TableDef& t : catalogue()) {
    w.select(t.area);
    engine::removeAbandonedScratch(t.path);
    compactIfAlone(w, t);
    openShared(w, t, options);
  }
}

void setRestingFilter(engine::Workspace& w) {
  w.setFilter([&w] { return !w.deleted(); }, std::string(kRestingFilterText));
}

}  // namespace store
