#include "store/startup_compaction.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "engine/error_hook.h"
#include "engine/host_path.h"

namespace store {

using namespace core::literals;

namespace {

// A register record holding nothing but its code: what a new-record form appends before the
// operator fills it (the raw grid's append holds not even the code).
class AbandonedNewRecord {
 public:
  explicit AbandonedNewRecord(const engine::Workspace& w) {
    for (int pos = 1; pos <= w.fieldCount(); ++pos)
      if (w.fieldName(pos) != "CODIGO") fields_.push_back(w.field(w.fieldName(pos)));
  }
  bool operator()() const {
    return std::all_of(fields_.begin(), fields_.end(), [](const engine::FieldRef& f) {
      const std::string_view bytes = f.stored();
      return bytes.find_first_not_of(' ') == std::string_view::npos;
    });
  }

 private:
  std::vector<engine::FieldRef> fields_;
};

// Sets the delete flag of every abandoned new record; answers whether the table holds any record
// to remove (orc: any record at all).
bool flagRecordsToRemove(engine::Workspace& w, const TableDef& t) {
  w.clearFilter();
  if (t.startup == Startup::Empty) {
    w.goTop();
    return !w.eof();
  }
  std::optional<AbandonedNewRecord> abandoned;
  if (t.startup == Startup::CompactRegister) abandoned.emplace(w);
  bool any = false;
  for (w.goTop(); !w.eof(); w.skip()) {
    if (w.deleted()) {
      any = true;
    } else if (abandoned && (*abandoned)()) {
      w.deleteRecord();
      any = true;
    }
  }
  return any;
}

}  // namespace

void compactAtStartUp(engine::Workspace& w, const TableDef& t) {
  const engine::FileTail tail = w.fileTail();
  const bool toRemove = flagRecordsToRemove(w, t);
  if (!toRemove && tail.exact) return;
  if (t.startup == Startup::Empty) {
    w.zap();
    return;
  }
  w.pack();
  if (tail.beyondCount > 0 && w.fileTail().beyondCount == 0) noteRecordsDropped(t, tail.beyondCount);
}

void noteRecordsDropped(const TableDef& t, long count) {
  engine::ErrorInfo info;
  info.genCode = engine::kGenCorruption;
  info.severity = 1;
  info.subCode = 1000 + engine::kGenCorruption;
  info.description = count == 1
                         ? std::string("1 registro além do total do cabeçalho descartado (inclusão não terminada)"_cp)
                         : std::to_string(count) +
                               std::string(" registros além do total do cabeçalho descartados (inclusão não terminada)"_cp);
  info.fileName = engine::hostPath(t.path);
  info.operation = "PACK";
  engine::notice(info);
}

}  // namespace store
