// The state of one work area and the record movements every operation is built from.
// Internal to the engine.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "store/engine/dbf_table.h"
#include "store/engine/engine_errors.h"
#include "store/engine/workspace.h"

namespace engine {

// One work area. Invariant: when a table is open, rec holds the current record's bytes
// (blanks at the end position) and dirty says they differ from the file.
struct Workspace::Area {
  std::unique_ptr<Table> table;
  std::string alias;
  Condition filter;
  std::string filterText;
  std::string rec;
  long recno = 0;
  bool eof = true, bof = false, found = false, dirty = false;
  long lockedRecord = 0;  // the one record lock the station holds here; 0 when none
  bool appendHeld = false;
  // Field positions recently looked up, by the address of the name asked for (conditions ask
  // for the same literal at every record); an entry counts only when the text still matches.
  mutable const char* nameKeys[4] = {};
  mutable int namePositions[4] = {};
  mutable int nameNext = 0;

  const std::string& file() const { return table->path(); }
  bool visible() const { return !filter || filter(); }
  long count() const { return table->count(); }

  void refreshCount() {
    while (retryAfter(table->refreshCount(), file())) {
    }
  }

  void flush() {
    if (!dirty) return;
    while (retryAfter(table->writeRecord(recno, rec.data()), file())) {
    }
    dirty = false;
  }

  void setEnd() {
    recno = count() + 1;
    rec.assign(static_cast<std::size_t>(table->recordLength()), ' ');
    eof = true;
    dirty = false;
  }

  // Record n read from the file now; the end position when n is no record.
  void loadFresh(long n) {
    if (n < 1 || n > count()) refreshCount();
    if (n < 1 || n > count()) return setEnd();
    Status s;
    while (!(s = table->readRecord(n, rec.data())).ok() && retryAfter(s, file())) {
    }
    if (!s.ok()) return setEnd();
    recno = n;
    eof = false;
  }

  bool loadScanned(long n, bool forward) {
    const char* p = table->cached(n);
    if (!p) {
      Status s;
      while (!(s = table->scanRecord(n, forward, &p)).ok() && retryAfter(s, file())) {
      }
      if (!s.ok()) return false;
    }
    std::memcpy(rec.data(), p, rec.size());
    recno = n;
    eof = false;
    return true;
  }

  // First visible record from `from` on (0 when none). The count is read again only when the
  // scan runs past the records known, so appends by other stations join the scan there.
  long nextVisible(long from) {
    for (long n = std::max(1L, from);; ++n) {
      if (n > count()) {
        refreshCount();
        if (n > count()) return 0;
      }
      if (!loadScanned(n, true)) return 0;
      if (visible()) return n;
    }
  }

  long prevVisible(long from) {
    for (long n = std::min(from, count()); n >= 1; --n) {
      if (!loadScanned(n, false)) return 0;
      if (visible()) return n;
    }
    return 0;
  }

  void top() {
    table->dropBlock();
    refreshCount();
    bof = false;
    if (!nextVisible(1)) {
      setEnd();
      bof = true;
    }
  }
};

}  // namespace engine
