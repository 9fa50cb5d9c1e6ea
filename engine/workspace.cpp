/*
 * Runs a station's record commands over a fixed set of work areas, each with at most one open
 * table. Commands act on the current area; moving, locking and appending first flush the change
 * pending in its record buffer. Field writes touch only that buffer and reach the file at the next
 * flush, which on a shared table demands the lock on that very record. Failed file calls go
 * through retryAfter(), which says whether to repeat them, while sharing conflicts only set the
 * network error.
 */
#include "engine/workspace.h"

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/clock.h"
#include "core/cp850.h"
#include "engine/dbf_table.h"
#include "engine/engine_errors.h"
#include "engine/error_hook.h"
#include "engine/host_path.h"
#include "engine/work_area.h"

namespace engine {
namespace {

// How long append() waits for another station's append lock before giving up.
constexpr double kAppendWaitSeconds = 1.0;
// Spreads the wait over steps of 1.0 * 1e6 / 500 = 2000 microseconds; whichever runs out first,
// attempts or seconds, ends it.
constexpr int kAppendAttempts = 500;

// Compares byte by byte, ignoring case. The casts keep codes above 127 from turning negative where
// char is signed.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (core::upper(static_cast<unsigned char>(a[i])) != core::upper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The whole delay goes into the nanoseconds part, which must stay below one second, so the
// argument must be under 1000000.
void pause(long microseconds) {
  timespec ts{0, microseconds * 1000};
  nanosleep(&ts, nullptr);
}

// fieldSpec() returns a reference even when it fails, so it needs an object that outlives the
// call.
const FieldSpec kNoField{"", 'C', 0, 0};

}  // namespace

Workspace::Workspace() {
  for (int i = 0; i < kAreas; ++i) areas_.push_back(std::make_unique<Area>());
  setCurrent(1);
}

Workspace::~Workspace() { closeAll(); }

Workspace::Area& Workspace::area() { return *currentArea_; }
const Workspace::Area& Workspace::area() const { return *currentArea_; }

// Keeps the number and both cached pointers in step. n is 1-based and not checked here: callers
// must pass 1 to kAreas.
void Workspace::setCurrent(int n) {
  current_ = n;
  currentArea_ = areas_[static_cast<std::size_t>(n - 1)].get();
  position_ = currentArea_;
}

bool Workspace::requireTable(const char* operation) const {
  if (used()) return true;
  raiseUsage(kGenNoTable, "Workarea not in use", "", operation);
  return false;
}

void Workspace::select(int n) {
  if (n >= 1 && n <= kAreas) setCurrent(n);
}

int Workspace::currentArea() const { return current_; }
bool Workspace::used() const { return area().table != nullptr; }
std::string Workspace::alias() const { return used() ? area().alias : std::string(); }

// Gives the 1-based area number, or 0 when no open table has the alias; with the same alias in two
// areas the lower number wins.
int Workspace::areaOf(std::string_view alias) const {
  for (int i = 0; i < kAreas; ++i)
    if (areas_[static_cast<std::size_t>(i)]->table && sameName(areas_[static_cast<std::size_t>(i)]->alias, alias))
      return i + 1;
  return 0;
}

void Workspace::setExclusive(bool on) { exclusive_ = on; }
bool Workspace::exclusive() const { return exclusive_; }

// The area's old table is closed before anything else, so an open that fails or conflicts leaves
// the area empty. A conflict sets the network error and raises nothing; other failures repeat for
// as long as retryAfter() says so.
void Workspace::use(const std::string& path, OpenMode mode) {
  close();
  setNetworkError(false);
  const bool exclusive = mode == OpenMode::Exclusive || (mode == OpenMode::Default && exclusive_);
  const std::string host = tableHostPath(path);
  // A station holding a table exclusively changes its records without locks: the guard settles
  // first, and nothing may be left unsettled once the table is held.
  if (exclusive) guardLocks(true);
  std::unique_ptr<Table> table;
  while (true) {
    Status status;
    Table::OpenResult r = Table::open(host, exclusive, table, status);
    if (r == Table::OpenResult::Opened) break;
    if (r == Table::OpenResult::Conflict) {
      setNetworkError(true);
      return;
    }
    if (!retryAfter(status, host)) return;
  }
  // Asked again now that the table is held, since something may have come up between the first
  // settling and the open. Exclusive work takes no locks that would bring the guard in later.
  if (exclusive && recordGuard() && recordGuard()->pending(heldLocks())) {
    setNetworkError(true);
    return;  // the table closes with `table`
  }
  Area& a = area();
  a.table = std::move(table);
  ++a.generation;
  a.alias = baseName(path);
  // Gives rec this table's record length and points cur at it before top() loads anything, because
  // the refill path calls own(), which relies on both.
  a.resetRecord();
  a.top();
}

void Workspace::close() {
  Area& a = area();
  if (!a.table) return;
  // Must come before the reset below, which throws away rec and any change still waiting in it.
  a.flush();
  while (retryAfter(a.table->sync(), a.file())) {
  }
  // The reset would put the count back to 1, where an old handle could match again. Carried over,
  // an area closed at 5 goes to 6, and the next use() makes it 7.
  const std::uint64_t closedOpening = a.generation;
  a = Area{};
  a.generation = closedOpening + 1;  // handles resolved on the closed table go stale
}

void Workspace::closeAll() {
  const int saved = current_;
  for (int i = 1; i <= kAreas; ++i) {
    setCurrent(i);
    close();
  }
  setCurrent(saved);
}

void Workspace::pack() { rewrite("PACK", false); }
void Workspace::zap() { rewrite("ZAP", true); }

FileTail Workspace::fileTail() const {
  if (!requireTable("TAIL")) return {};
  const Area& a = area();
  FileTail tail;
  Status s;
  while (!(s = a.table->tail(tail)).ok() && retryAfter(s, a.file())) {
  }
  // The caller still gets a tail after a failed read, but one marked as not exact.
  if (!s.ok()) tail.exact = false;
  return tail;
}

void Workspace::rewrite(const char* operation, bool dropAll) {
  if (!requireTable(operation)) return;
  Area& a = area();
  if (!a.table->exclusive()) return raiseUsage(kGenExclusive, "Exclusive required", a.file(), operation);
  a.flush();
  // Takes cur off the read-ahead block before the records under it are rewritten.
  a.own();
  // Says which records survive: with dropAll none, otherwise those without the delete flag, so six
  // records with one deleted leave five.
  auto keep = [dropAll](const char* rec) { return !dropAll && rec[0] != kDeletedFlag; };
  while (retryAfter(a.table->rewrite(keep), a.file())) {
  }
  a.top();
}

// The pointer does not move: a current record the new filter rejects stays current until the next
// movement.
void Workspace::setFilter(Condition condition, std::string text) {
  if (!requireTable("SET FILTER")) return;
  area().filter = std::move(condition);
  area().filterText = std::move(text);
}

void Workspace::clearFilter() {
  area().filter = nullptr;
  area().filterText.clear();
}

std::string Workspace::filterText() const { return area().filterText; }

void Workspace::goTop() {
  if (!requireTable("GO TOP")) return;
  area().flush();
  area().top();
}

void Workspace::goBottom() {
  if (!requireTable("GO BOTTOM")) return;
  Area& a = area();
  a.flush();
  // Dropping the block and reading the count again lets the search start from the last record
  // other stations have appended by now.
  a.table->dropBlock();
  a.refreshCount();
  a.bof = false;
  // With no visible record the area ends up at the end position with both eof and bof set, as
  // top() leaves it.
  if (!a.prevVisible(a.count())) {
    a.setEnd();
    a.bof = true;
  }
}

void Workspace::skip(long n) {
  if (!requireTable("SKIP")) return;
  Area& a = area();
  a.flush();
  if (n <= 0) return skipBack(-n);
  a.bof = false;
  // Filtered records do not count as steps. The loop stops at the end position, so skipping
  // forward from there stays there.
  for (long i = 0; i < n && !a.eof; ++i)
    if (!a.nextVisible(a.recno + 1)) a.setEnd();
}

// skip(0) and backwards, apart from the forward step a scan repeats.
void Workspace::skipBack(long n) {
  Area& a = area();
  if (n == 0) {
    a.bof = false;
    // Reads the file, not the scan block, so changes other stations have released show up. The
    // station's own change was already flushed by skip().
    if (!a.eof) a.loadFresh(a.recno);
    return;
  }
  for (long i = 0; i < n; ++i) {
    // From the end position the first step back tries the last record: with 5 records, skip(-1)
    // starts at 5, not at recno - 1.
    if (!a.prevVisible(a.eof ? a.count() : a.recno - 1)) {
      a.top();
      // Set after top(), which clears bof whenever it finds a visible record.
      a.bof = true;
      return;
    }
  }
  a.bof = false;
}

// Goes by number alone: the filter is not asked, and a number outside 1 to the record count gives
// the end position.
void Workspace::go(long recno) {
  if (!requireTable("GOTO")) return;
  Area& a = area();
  a.flush();
  a.bof = false;
  a.loadFresh(recno);
}

long Workspace::recno() const {
  if (!used()) return 0;
  // Worked out from the count rather than stored, so at the end of a table of 3 it gives 4, and 5
  // once a count refresh sees another record.
  return area().eof ? area().count() + 1 : area().recno;
}

long Workspace::reccount() const {
  if (!used()) return 0;
  const Area& a = area();
  if (!a.table->exclusive()) a.table->refreshCount();
  return a.count();
}

bool Workspace::bof() const { return used() && area().bof; }

void Workspace::locate(const Condition& condition) {
  if (!requireTable("LOCATE")) return;
  Area& a = area();
  a.flush();
  a.table->dropBlock();
  a.refreshCount();
  a.bof = false;
  // Searches from record 1 wherever the pointer stands. Each candidate is loaded before the filter
  // and the condition are asked, so both read it as the current record.
  a.found = a.nextVisible(1, [&] { return condition(); }) != 0;
  if (!a.found) a.setEnd();
}

bool Workspace::found() const { return used() && area().found; }

void Workspace::append() { append({}); }

void Workspace::append(const std::function<void()>& fill) {
  setNetworkError(false);
  if (!requireTable("APPEND")) return;
  Area& a = area();
  a.flush();
  Table& t = *a.table;
  // A lock taken earlier by lockAppend() is used as it is and is not released below.
  if (!a.appendHeld && !takeAppendLock(t)) {
    setNetworkError(true);
    return;
  }
  // An area keeps one record lock, so the old one goes before the new record's is taken.
  if (a.lockedRecord != 0) t.unlockRecords();
  a.lockedRecord = 0;
  // The new record is filled in memory, then written whole under the append lock.
  t.dropBlock();
  a.resetRecord();
  // Provisional: other stations may have appended since the count was read. The number that
  // appendRecord() reports replaces it below.
  a.recno = a.count() + 1;
  a.eof = a.bof = false;
  if (fill) fill();
  // fill() may have set dirty through put(), but the whole record goes out in appendRecord(); left
  // set, the flag would cause a second write.
  a.dirty = false;
  long n = 0;
  Status s;
  while (!(s = t.appendRecord(a.rec.data(), &n)).ok() && retryAfter(s, a.file())) {
  }
  // The record lock is asked for before the append lock is let go. Should it fail, lockedRecord
  // stays 0 and later changes to the record are refused by writeBack().
  if (s.ok() && t.tryLockRecord(n)) a.lockedRecord = n;
  if (!a.appendHeld) t.unlockAppend();
  if (!s.ok()) return a.setEnd();
  a.recno = n;
}

// Another station appending holds the lock only for a moment; a longer hold blocks the append.
bool Workspace::takeAppendLock(Table& t) {
  const double start = core::clock().monotonicSeconds();
  // The first try comes without a pause, so a free lock costs no waiting.
  for (int attempt = 0; attempt < kAppendAttempts; ++attempt) {
    if (t.tryLockAppend()) return true;
    if (core::clock().monotonicSeconds() - start > kAppendWaitSeconds) break;
    pause(static_cast<long>(kAppendWaitSeconds * 1e6 / kAppendAttempts));
  }
  return false;
}

void Workspace::deleteRecord() { setDeleteFlag("DELETE", kDeletedFlag); }
void Workspace::recall() { setDeleteFlag("RECALL", kLiveFlag); }

void Workspace::setDeleteFlag(const char* operation, char flag) {
  if (!requireTable(operation)) return;
  Area& a = area();
  // A record already flagged as asked stays clean, so deleting it twice needs neither a write nor
  // a lock.
  if (a.eof || a.cur[0] == flag) return;
  a.own();
  a.rec[0] = flag;
  a.dirty = true;
}

static_assert(kDeletedFlag == '*', "Workspace::deleted() tests the delete flag inline");

bool Workspace::rlock() { return lockRecord(false); }
bool Workspace::waitLock() { return lockRecord(true); }

bool Workspace::lockRecord(bool wait) {
  if (!requireTable("RLOCK")) return false;
  Area& a = area();
  a.flush();
  if (a.eof) return true;  // the end position has no record to guard
  // Holding the lock already, the call only reads the record again. Otherwise the old lock goes
  // first, so a failed try at 7 while holding 3 leaves the area with no lock.
  if (a.lockedRecord != a.recno) {
    if (a.lockedRecord != 0) a.table->unlockRecords();
    a.lockedRecord = 0;
    if (!takeRecordLock(a, a.recno, wait)) return false;
    if (!a.table->exclusive() && !guardLocks(wait)) return false;
  }
  // Another station may have changed the record between the last read and the lock; edits must
  // start from what the file holds now.
  a.loadFresh(a.recno);
  return true;
}

bool Workspace::takeRecordLock(Area& a, long recno, bool wait) {
  if (wait) {
    Status s;
    while (!(s = a.table->waitLockRecord(recno)).ok() && retryAfter(s, a.file())) {
    }
    if (!s.ok()) return false;
  } else if (!a.table->tryLockRecord(recno)) {
    return false;
  }
  a.lockedRecord = recno;
  // Counted across all areas, so guardLocks() can put their locks in the order they were taken.
  a.lockSerial = ++locksTaken_;
  return true;
}

std::vector<HeldLock> Workspace::heldLocks() const {
  std::vector<HeldLock> held;
  for (int i = 0; i < kAreas; ++i) {
    const Area& a = *areas_[static_cast<std::size_t>(i)];
    if (a.table && a.lockedRecord != 0) held.push_back({i + 1, a.lockedRecord});
  }
  return held;
}

// The guard asked about the locks held now, the one just taken in the current area among them.
// When it has something to settle, every lock is given back for it and taken again afterwards in
// the order first taken (the one just taken last, tried once unless `wait`); a record the area
// stands on is read again. The locks taken again are shown to the guard again (while they were
// given back, another station may have changed them and died), until it has nothing to settle
// or cannot settle it whole. False when the lock just taken could not be had again.
bool Workspace::guardLocks(bool wait) {
  RecordGuard* guard = recordGuard();
  while (guard && guard->pending(heldLocks())) {
    std::vector<Area*> holders;
    for (auto& a : areas_)
      if (a->table && a->lockedRecord != 0) holders.push_back(a.get());
    std::sort(holders.begin(), holders.end(), [](const Area* x, const Area* y) { return x->lockSerial < y->lockSerial; });
    // Noted before the loop below clears lockedRecord, as settle() needs the locks that were held.
    const std::vector<HeldLock> held = heldLocks();
    std::vector<long> records;
    for (Area* a : holders) {
      // Has to come before the unlock: without the lock writeBack() refuses the change and reloads
      // the record.
      a->flush();
      records.push_back(a->lockedRecord);
      a->table->unlockRecords();
      a->lockedRecord = 0;
    }
    const bool whole = guard->settle(held);
    for (std::size_t i = 0; i < holders.size(); ++i) {
      Area& a = *holders[i];
      const bool last = i + 1 == holders.size();
      // Earlier locks are waited for whatever the caller asked. A failure returns at once, leaving
      // this area and those after it without a lock.
      if (!takeRecordLock(a, records[i], last ? wait : true)) return false;
      // Movements do not release a lock, so the area may stand elsewhere by now; then its current
      // record is left alone.
      if (!a.eof && a.recno == records[i]) a.loadFresh(records[i]);
    }
    if (!whole) break;
  }
  return true;
}

void Workspace::unlock() {
  if (!used()) return;
  Area& a = area();
  // The order matters: write and sync first, release afterwards, so the next station to get the
  // lock finds the change in the file. The append lock is not touched.
  a.flush();
  while (retryAfter(a.table->sync(), a.file())) {
  }
  if (a.lockedRecord != 0) a.table->unlockRecords();
  a.lockedRecord = 0;
}

void Workspace::commit() {
  if (!requireTable("COMMIT")) return;
  Area& a = area();
  a.flush();
  while (retryAfter(a.table->sync(), a.file())) {
  }
}

bool Workspace::isLocked() const {
  // The end position never counts as locked, not even in an exclusive table, where every real
  // record does.
  if (!used() || area().eof) return false;
  return area().table->exclusive() || area().lockedRecord == area().recno;
}

// Waits without the time limit append() has, and a second call does nothing. From here on append()
// reuses this lock until unlockAppend().
void Workspace::lockAppend() {
  if (!requireTable("FLOCK")) return;
  Area& a = area();
  if (a.appendHeld) return;
  Status s;
  while (!(s = a.table->waitLockAppend()).ok() && retryAfter(s, a.file())) {
  }
  a.appendHeld = s.ok();
}

void Workspace::unlockAppend() {
  if (!used() || !area().appendHeld) return;
  area().table->unlockAppend();
  area().appendHeld = false;
}

int Workspace::fieldCount() const { return used() ? static_cast<int>(area().table->layout().fields.size()) : 0; }

const FieldSpec& Workspace::fieldSpec(int pos) const {
  if (!requireTable("FIELD")) return kNoField;
  if (pos < 1 || pos > fieldCount()) {
    raiseUsage(kGenNoField, "Field number out of range", area().file(), std::to_string(pos));
    return kNoField;
  }
  return area().table->layout().fields[static_cast<std::size_t>(pos - 1)].def;
}

std::string Workspace::fieldName(int pos) const { return fieldSpec(pos).name; }

// fieldIndex() counts from 0 and gives -1 for an unknown name, so adding 1 yields a 1-based
// position or 0.
int Workspace::fieldPos(std::string_view name) const { return used() ? area().fieldIndex(name) + 1 : 0; }

void Workspace::Area::writeBack() {
  // Cleared first, so a flush() reached while an error is being handled finds nothing left to
  // write.
  dirty = false;
  if (!table->exclusive() && lockedRecord != recno) {
    raiseUsage(kGenWrite, "Record not locked", file(), "WRITE");
    // Drops the refused change. Standing on record 5 with the lock on 3, the area shows record 5
    // as the file has it.
    loadFresh(recno);
    return;
  }
  while (retryAfter(table->writeRecord(recno, rec.data()), file())) {
  }
}

void Workspace::Area::refreshCount() {
  while (retryAfter(table->refreshCount(), file())) {
  }
}

long Workspace::Area::prevVisible(long from) {
  ClockLooks clock;
  // Uses the count as known: goBottom() refreshes it beforehand, while stepping back needs no
  // newer records. A start below 1 finds nothing.
  for (long n = std::min(from, count()); n >= 1; --n) {
    if (!loadScanned(n, false, clock.due())) return 0;
    if (visible()) return n;
  }
  return 0;
}

bool Workspace::Area::loadRefilled(long n, bool forward) {
  own();  // the refill overwrites the block, and the error hook may look at the record
  const char* p = nullptr;
  Status s;
  while (!(s = table->scanRecord(n, forward, &p)).ok() && retryAfter(s, file())) {
  }
  // The position is untouched on failure: own() has put the old record in rec, and recno still
  // names it.
  if (!s.ok()) return false;
  cur = p;
  recno = n;
  eof = false;
  return true;
}

// A name not among the last few asked is searched for (case ignored) and takes the oldest slot.
const FieldLayout* Workspace::Area::findField(std::string_view name) const {
  for (int k = 0; k < kNameSlots; ++k) {
    if (!names[k].holds(name)) continue;
    // Lets the inline field() answer the next request for this name without coming here.
    nameLast = k;
    return names[k].field;
  }
  for (const FieldLayout& f : table->layout().fields) {
    if (!sameName(f.def.name, name)) continue;
    if (name.size() > kMaxFieldName) return &f;  // a name too long to keep is not kept
    // Slots are filled in turn: with four of them, the fifth name kept goes to 5th - 1 = 4, 4 % 4
    // = 0, over the oldest.
    const int k = nameNext++ % kNameSlots;
    NameSlot& slot = names[k];
    std::memcpy(slot.name, name.data(), name.size());
    slot.size = name.size();
    slot.field = &f;
    nameLast = k;
    return &f;
  }
  return nullptr;
}

// The field's layout, or null after raising: no table, or no such field.
const FieldLayout* Workspace::fieldAt(int pos, const char* operation) const {
  if (!requireTable(operation)) return nullptr;
  const auto& fields = area().table->layout().fields;
  if (pos < 1 || pos > static_cast<int>(fields.size())) {
    raiseUsage(kGenNoField, "Field number out of range", area().file(), std::to_string(pos));
    return nullptr;
  }
  return &fields[static_cast<std::size_t>(pos - 1)];
}

const FieldLayout* Workspace::fieldNamed(std::string_view name, const char* operation) const {
  // requireTable() is called only to raise the error; its result is dropped and null returned.
  if (!used()) return requireTable(operation), nullptr;
  const FieldLayout* f = area().field(name);
  if (!f) raiseUsage(kGenNoField, "Variable does not exist", area().file(), std::string(name));
  return f;
}

core::Value Workspace::fieldGet(int pos) const {
  const FieldLayout* f = fieldAt(pos, "FIELDGET");
  return f ? decodeField(f->def, area().cur + f->offset) : core::Value();
}

void Workspace::fieldPut(int pos, const core::Value& value) {
  if (const FieldLayout* f = fieldAt(pos, "FIELDPUT")) store(*f, value);
}

core::Value Workspace::get(std::string_view name) const {
  const FieldLayout* f = fieldNamed(name, "GET");
  return f ? decodeField(f->def, area().cur + f->offset) : core::Value();
}

void Workspace::put(std::string_view name, const core::Value& value) {
  if (const FieldLayout* f = fieldNamed(name, "REPLACE")) store(*f, value);
}

// Tries the encoding in a throwaway buffer, so the current record stays as it is. No table or an
// unknown field gives false without raising.
bool Workspace::fits(std::string_view name, const core::Value& value) const {
  if (!used()) return false;
  const int pos = fieldPos(name);
  if (pos == 0) return false;
  const FieldLayout& f = area().table->layout().fields[static_cast<std::size_t>(pos - 1)];
  std::string scratch(static_cast<std::size_t>(f.def.width), ' ');
  return encodeField(f.def, value, scratch.data()) == EncodeResult::Ok;
}

// Writes into the current record; the end position takes no values.
void Workspace::store(const FieldLayout& f, const core::Value& value) {
  Area& a = area();
  if (a.eof) return;
  // cur may point into the read-only scan block, so the record is copied to rec before any byte
  // changes.
  a.own();
  switch (encodeField(f.def, value, a.rec.data() + f.offset)) {
    case EncodeResult::Ok: a.dirty = true; return;
    case EncodeResult::WrongType: return raiseUsage(kGenDataType, "Data type error", a.file(), f.def.name);
    case EncodeResult::TooWide: return raiseUsage(kGenDataWidth, "Data width error", a.file(), f.def.name);
  }
}

FieldRef Workspace::field(std::string_view name) const {
  FieldRef ref;
  const FieldLayout* f = fieldNamed(name, "FIELD");
  if (!f) {
    ref.generation_ = FieldRef::kUnresolvedGeneration;  // reads blank: the failure was raised
    return ref;
  }
  const Area& a = area();
  ref.areaGeneration_ = &a.generation;
  ref.generation_ = a.generation;
  // The handle keeps the address of cur, not its value, so it follows the area from record to
  // record. Area objects stay at one address through select() and close(), but a handle must not
  // outlive the workspace.
  ref.record_ = &a.cur;
  ref.offset_ = static_cast<std::size_t>(f->offset);
  ref.width_ = static_cast<std::size_t>(f->def.width);
  ref.def_ = f->def;
  return ref;
}

std::string Workspace::str(std::string_view name) const {
  const FieldLayout* f = fieldNamed(name, "GET");
  return f ? fieldText(f->def, area().cur + f->offset) : std::string();
}

// No copy is made: the view is good only until the record moves, changes or is closed. Use str()
// for text that has to last.
std::string_view Workspace::view(std::string_view name) const {
  const FieldLayout* f = fieldNamed(name, "GET");
  if (!f) return {};
  return std::string_view(area().cur + f->offset, static_cast<std::size_t>(f->def.width));
}

double Workspace::num(std::string_view name) const { return get(name).num(); }
core::Date Workspace::date(std::string_view name) const { return get(name).date(); }
bool Workspace::logical(std::string_view name) const { return get(name).logical(); }

std::string fieldText(const FieldSpec& def, const char* bytes) {
  if (def.type == 'C') return std::string(bytes, static_cast<std::size_t>(def.width));
  return decodeField(def, bytes).natural();
}

// An area's count starts at 1 and only rises, so no opening ever has 0.
const std::uint64_t FieldRef::kUnresolvedGeneration = 0;
const char* const FieldRef::kNoRecord = "";

std::string FieldRef::text() const {
  const std::string_view bytes = stored();
  return bytes.empty() ? std::string() : fieldText(def_, bytes.data());
}

core::Value FieldRef::value() const {
  const std::string_view bytes = stored();
  return bytes.empty() ? core::Value() : decodeField(def_, bytes.data());
}

double FieldRef::num() const {
  const std::string_view bytes = stored();
  // A field of another type, or a handle without bytes to read, gives 0.
  return def_.type == 'N' && !bytes.empty() ? storedNumber(bytes.data(), def_.width) : 0.0;
}

core::Number FieldRef::number() const {
  if (def_.type != 'N') return core::Number{};
  return core::Number{num(), def_.width, def_.decimals};
}

core::Date FieldRef::date() const {
  const std::string_view bytes = stored();
  if (def_.type != 'D' || bytes.empty()) return core::Date();
  // Bytes that do not parse as a date give an empty one, with no error raised.
  return core::Date::parseStored(bytes).value_or(core::Date());
}

std::string_view FieldRef::stale() const {
  // Compares addresses, not text: a handle still pointing at the placeholder was never tied to an
  // area. Otherwise its table has closed, and the handle's own copy of the definition still
  // supplies the name.
  if (record_ == &kNoRecord)
    raiseUsage(kGenNoField, "Field read through a handle never resolved", "", "FIELD");
  else
    raiseUsage(kGenNoTable, "Field read after its table was closed", "", def_.name);
  return {};
}

}  // namespace engine
