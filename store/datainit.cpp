#include "store/datainit.h"

#include "store/catalogue.h"
#include "store/engine/error_hook.h"

namespace store {
namespace {

// Exclusive phase: only a station alone with the file may rewrite it.
void compactIfAlone(engine::Workspace& w, const TableDef& t) {
  w.setExclusive(true);
  w.use(t.path, engine::OpenMode::Exclusive);
  if (w.used() && !engine::networkError()) {
    if (t.startup == Startup::Empty)
      w.zap();
    else
      w.pack();
  }
  w.close();
  w.setExclusive(false);
}

void openShared(engine::Workspace& w, const TableDef& t) {
  w.use(t.path, engine::OpenMode::Shared);
  // Held exclusively elsewhere: the area stays closed and its first use reports it.
  if (!w.used()) return;
  setRestingFilter(w);
  if (t.startup == Startup::CompactKeepOne && w.reccount() == 0) {
    w.append();
    w.unlock();
  }
}

}  // namespace

void DATAINIT(engine::Workspace& w) {
  for (const TableDef& t : catalogue()) {
    w.select(t.area);
    compactIfAlone(w, t);
    openShared(w, t);
  }
}

void setRestingFilter(engine::Workspace& w) {
  w.setFilter([&w] { return !w.deleted(); }, std::string(kRestingFilterText));
}

}  // namespace store
