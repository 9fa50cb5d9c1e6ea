// The state of one work area and the record movements every operation is built from.
// Internal to the engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dbf_table.h"
#include "engine/engine_errors.h"
#include "engine/workspace.h"

namespace engine {

// One work area. Invariant: when a table is open, cur points at the current record's bytes
// (blanks at the end position): into the table's read-ahead block while a scan serves it
// (read only), else at rec; with no table, at one blank. Changes are made in rec only (own()
// first); dirty says rec differs from the file. The block is refilled only by the table's scans, and every caller
// of those calls own() or moves the pointer first, so cur never sees a refilled block.
struct Workspace::Area : Workspace::Position {
  std::unique_ptr<Table> table;
  std::string alias;
  Condition filter;
  std::string filterText;
  std::string rec;
  long recno = 0;
  bool bof = false, found = false, dirty = false;
  long lockedRecord = 0;  // the one record lock the station holds here; 0 when none
  std::uint64_t lockSerial = 0;  // when it was taken, on the workspace's count of locks taken
  bool appendHeld = false;
  // Counts the openings and closings of this area: a FieldRef resolved on one opening reads
  // only while the count is the one it saw. Kept across close (see Workspace::close).
  std::uint64_t generation = 1;

  // The last fields looked up by name, keyed by the name's text exactly as asked (conditions
  // and loops ask for the same few names again and again); the layouts stay put while the
  // table is open, and closing resets the area.
  static constexpr std::size_t kMaxFieldName = 10;  // the longest name a table holds
  struct NameSlot {
    char name[kMaxFieldName] = {};
    std::size_t size = 0;
    const FieldLayout* field = nullptr;  // null: an empty slot
    bool holds(std::string_view asked) const {
      return field && size == asked.size() && detail::sameBytes(name, asked.data(), size);
    }
  };
  static constexpr int kNameSlots = 4;
  mutable NameSlot names[kNameSlots];
  mutable int nameNext = 0;
  mutable int nameLast = 0;  // the slot of the last answer: a loop asks for it again

  // The field so named; null when the table has none. Inline: the name asked for last is the
  // common case.
  const FieldLayout* field(std::string_view name) const {
    if (names[nameLast].holds(name)) return names[nameLast].field;
    return findField(name);
  }
  const FieldLayout* findField(std::string_view name) const;
  // 0-based; -1 when the table has no such field.
  int fieldIndex(std::string_view name) const {
    const FieldLayout* f = field(name);
    return f ? static_cast<int>(f - table->layout().fields.data()) : -1;
  }

  const std::string& file() const { return table->path(); }
  bool visible() const { return !filter || filter(); }
  long count() const { return table->count(); }

  void refreshCount();  // out of line: the scans stay small enough to inline

  // Makes rec hold the current record, so it can be changed or outlive the block.
  void own() {
    if (cur == rec.data()) return;
    std::memcpy(rec.data(), cur, rec.size());
    cur = rec.data();
  }

  void resetRecord() {
    rec.assign(static_cast<std::size_t>(table->recordLength()), ' ');
    cur = rec.data();
  }

  // Invariant: a record of a shared table is written only under this station's lock on it (the
  // lock is where the record guard is asked); a change made without it is refused, not written.
  void flush() {
    if (dirty) writeBack();
  }
  void writeBack();  // out of line, as every path that waits on the file

  void setEnd() {
    recno = count() + 1;
    resetRecord();
    eof = true;
    dirty = false;
  }

  // Record n read from the file now; the end position when n is no record.
  void loadFresh(long n) {
    if (n < 1 || n > count()) refreshCount();
    if (n < 1 || n > count()) return setEnd();
    Status s;
    cur = rec.data();
    while (!(s = table->readRecord(n, rec.data())).ok() && retryAfter(s, file())) {
    }
    if (!s.ok()) return setEnd();
    recno = n;
    eof = false;
  }

  // Record n from the scan block, refilled when it no longer holds n or, when the scan
  // looks at the clock for this record, no longer serves. Inline: a scan asks it at every
  // record; the refill, once a block, is not.
  bool loadScanned(long n, bool forward, bool lookAtClock) {
    const char* p = table->held(n);
    if (!p || (lookAtClock && !table->fresh())) return loadRefilled(n, forward);
    cur = p;
    recno = n;
    eof = false;
    return true;
  }
  bool loadRefilled(long n, bool forward);

  // A scan looks at the clock for its first record and then once in every 32: the block
  // stays within its freshness by a few microseconds, and a long scan saves a call a record.
  struct ClockLooks {
    int until = 0;
    bool due() {
      if (until-- > 0) return false;
      until = 31;
      return true;
    }
  };

  // First visible record from `from` on that `wanted` also accepts (0 when none). The count
  // is read again only when the scan runs past the records known, so appends by other
  // stations join the scan there.
  template <typename Wanted>
  long nextVisible(long from, Wanted wanted) {
    ClockLooks clock;
    for (long n = std::max(1L, from);; ++n) {
      if (n > count()) {
        refreshCount();
        if (n > count()) return 0;
      }
      if (!loadScanned(n, true, clock.due())) return 0;
      if (visible() && wanted()) return n;
    }
  }
  long nextVisible(long from) {
    return nextVisible(from, [] { return true; });
  }

  long prevVisible(long from);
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
