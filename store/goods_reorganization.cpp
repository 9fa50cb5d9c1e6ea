#include "store/goods_reorganization.h"

#include "engine/error_hook.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/reorganization_scratch.h"
#include "store/startup_compaction.h"

namespace store {

namespace {

void reopenShared(engine::Workspace& w) {
  w.close();
  w.use(tableDef(kEstoque).path, engine::OpenMode::Shared);
  if (w.used()) setRestingFilter(w);
}

ReorganizeResult failed(int osCode) { return {ReorganizeResult::Failed, osCode}; }

ReorganizeResult failedAs(const engine::ErrorCapture& capture) {
  if (!capture.failed()) return failed(0);
  const engine::ErrorInfo& e = capture.first();
  const bool reading = e.genCode == engine::kGenOpen || e.genCode == engine::kGenRead || e.genCode == engine::kGenCorruption;
  return {ReorganizeResult::Failed, e.osCode, reading};
}

// With the table open exclusively: the live records sorted into the scratch table, then moved
// over the table's file. Failures come back as values; the old file is untouched by them.
ReorganizeResult writeSortedCopy(engine::Workspace& w, const engine::ErrorCapture& capture) {
  // Compacting is leaving the deleted records out of the copy.
  w.setFilter([&w] { return !w.deleted(); }, std::string(kRestingFilterText));
  w.sortTo(kReorganizationScratch, {{"NOME", true}});
  if (capture.failed() || !engine::fileExists(kReorganizationScratch)) {
    engine::eraseFile(kReorganizationScratch);
    return failedAs(capture);
  }
  if (engine::Status s = engine::replaceFile(kReorganizationScratch, tableDef(kEstoque).path); !s.ok()) {
    engine::eraseFile(kReorganizationScratch);
    return failed(s.osCode);
  }
  return {};
}

}  // namespace

ReorganizeResult reorganizeGoods(engine::Workspace& w) {
  w.select(kEstoque);
  w.close();
  ReorganizeResult result;
  {
    engine::ErrorCapture capture;
    w.use(tableDef(kEstoque).path, engine::OpenMode::Exclusive);
    // A booking a killed station left half done names goods by record number: the exclusive
    // open has it finished before the sort renumbers them (engine/record_guard.h).
    if (w.used()) {
      removeReorganizationLeftovers();
      const long beyondCount = w.fileTail().beyondCount;
      result = writeSortedCopy(w, capture);
      if (result.kind == ReorganizeResult::Done && beyondCount > 0) noteRecordsDropped(tableDef(kEstoque), beyondCount);
    }
    else if (engine::networkError()) result = {ReorganizeResult::InUse};
    else result = failedAs(capture);
  }
  reopenShared(w);  // on success this opens the new file: the old one is closed unnamed
  return result;
}

}  // namespace store
