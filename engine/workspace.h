// The dBASE III table engine as the program uses it: ten numbered work areas, one current,
// each holding at most one open table with its record pointer, filter and locks.
//
// One Workspace is one station. The program has one (engine::db()); tests may create several
// in one process, and two workspaces opening the same file behave as two stations (their
// locks conflict), because every open file has its own open file description.
//
// Every operation acts on the current area. Failures other than a sharing conflict on open and
// a blocked append go to the error hook (error_hook.h); the hook's answer is honoured where
// the failure happened. Lock attempts never raise errors: they answer false.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/record_guard.h"
#include "engine/status.h"

namespace engine {

// One field of a table: name (upper case, up to 10 characters), type C, N, D, L or M,
// width and decimals.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int width = 1;
  int decimals = 0;
};

enum class OpenMode { Default, Shared, Exclusive };  // Default follows the exclusive setting

// A condition over the current record and the routine's own values. It is called at every
// evaluation, so a closure over a variable sees the variable's value at that moment.
using Condition = std::function<bool()>;

struct SortKey {
  std::string field;
  bool ignoreCase = false;  // the "/c" flag
  bool descending = false;  // the "/d" flag
};

// What a table file holds after the records its header counts.
struct FileTail {
  // Whole records after the counted ones. The engine never reads them: they are an append that
  // did not finish, and a compaction leaves them out.
  long beyondCount = 0;
  // Nothing follows the counted records but the end-of-file byte (or nothing at all), and the
  // header counts no record the file lacks: a compaction would leave the same records.
  bool exact = true;
};

class Table;         // one open table file (dbf_table.h)
struct FieldLayout;  // a field and its place in the record (dbf_format.h)

class FieldRef;

class Workspace {
 public:
  static constexpr int kAreas = 10;

  Workspace();
  ~Workspace();  // closes every table
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Areas.
  void select(int area);             // 1..kAreas
  int currentArea() const;
  bool used() const;                 // the current area holds an open table
  std::string alias() const;         // base name of the file, lower case as given
  int areaOf(std::string_view alias) const;  // 0 when no area has that alias

  // Opening. A sharing conflict leaves the area closed and sets networkError() silently;
  // any other failure goes to the error hook. An exclusive open lets the record guard settle
  // first, and is a sharing conflict when something is left unsettled.
  void setExclusive(bool on);
  bool exclusive() const;
  void use(const std::string& path, OpenMode mode = OpenMode::Default);
  void close();
  void closeAll();

  // Whole-table operations; both need the table opened exclusively.
  void pack();   // removes records carrying the delete flag, keeping the order of the rest
  void zap();    // removes every record
  // What the current table's file holds beyond its counted records (see FileTail). A file that
  // cannot be looked at goes to the error hook and answers inexact.
  FileTail fileTail() const;

  // Filter: records that fail it are skipped by every movement. Setting it does not move.
  void setFilter(Condition condition, std::string text);
  void clearFilter();
  std::string filterText() const;    // empty when none

  // Movement over the visible records.
  void goTop();
  void goBottom();
  void skip(long count = 1);         // 0 writes any change and re-reads the record
  void go(long recno);               // physical record number; beyond the last: end position
  long recno() const;                // the end position is reccount() + 1
  long reccount() const;             // every record in the file, deleted and hidden ones too
  bool eof() const { return position_->eof; }  // inline: every scan loop asks it (no table: true)
  bool bof() const;

  void locate(const Condition& condition);  // from the first visible record
  bool found() const;

  // Adds a blank record at the end and makes it current. In a shared table the station gives
  // back its other record locks and holds the lock on the new record. When another station
  // holds the append lock, nothing is added and networkError() is set.
  void append();
  // The same, with the new record's first contents: `fill` puts values into it before it is
  // written, and the record reaches the file whole, so a crash never leaves it blank.
  void append(const std::function<void()>& fill);

  void deleteRecord();
  void recall();
  // Inline: conditions ask it at every record of a scan. No table, or the end position, has a
  // blank record, never marked.
  bool deleted() const { return position_->cur[0] == '*'; }

  // Record locks. rlock tries once; waitLock blocks in the kernel until granted (a wait told to
  // the lock-wait observer, lock_wait.h). Both first give back the station's other record locks
  // on this table and answer true at once when the station already holds this record's lock.
  // A lock newly granted in a shared table is shown to the record guard (record_guard.h) before
  // the station goes on. After a lock the record is read again.
  bool rlock();
  bool waitLock();
  // Every record lock this station holds, by area.
  std::vector<HeldLock> heldLocks() const;
  void unlock();                     // every lock of this station on the current table
  // Writes any change to the current record and makes every write to the table durable,
  // keeping the station's locks.
  void commit();
  bool isLocked() const;             // this station holds the current record's lock

  // The table's append lock, held across several operations (for example: compute the next
  // code and append). Blocks until granted. append() by the holder proceeds at once.
  void lockAppend();
  void unlockAppend();

  // Fields of the current record, by position (1-based) or by name (any case).
  int fieldCount() const;
  const FieldSpec& fieldSpec(int pos) const;
  std::string fieldName(int pos) const;
  int fieldPos(std::string_view name) const;  // 0 when the table has no such field
  core::Value fieldGet(int pos) const;
  void fieldPut(int pos, const core::Value& value);
  core::Value get(std::string_view name) const;
  void put(std::string_view name, const core::Value& value);
  // Whether put() would store the value as it is: the field exists, the type matches and a
  // number fits the field's width and decimals. Asked before writing, so that a value that
  // does not fit is refused with the operator's own message and nothing is written.
  bool fits(std::string_view name, const core::Value& value) const;

  // The field so named in the current area's table, resolved once for reading on any record
  // (see FieldRef). A name the table lacks goes to the error hook; the handle then reads blank.
  FieldRef field(std::string_view name) const;

  // Typed shortcuts for the common cases; each looks the name up again, so a condition run at
  // every record or a long loop resolves its fields into handles instead.
  // The field's text (see fieldText): a copy of its own.
  std::string str(std::string_view name) const;
  // The field's bytes as stored (text blank-padded, numbers right-aligned, dates YYYYMMDD),
  // without a copy: valid until the record pointer moves or the record is written to.
  std::string_view view(std::string_view name) const;
  double num(std::string_view name) const;
  core::Date date(std::string_view name) const;
  bool logical(std::string_view name) const;

  // Writes the visible records of the current table, all fields, into a new table file of
  // the same structure, ordered by the keys. Replaces the target atomically.
  void sortTo(const std::string& target, const std::vector<SortKey>& keys);

 private:
  // The part of a work area that the inline reads use; the rest of it is the engine's own
  // (work_area.h). Invariant: with no table open, cur is one blank and eof is true.
  struct Position {
    const char* cur = " ";  // the current record's bytes
    bool eof = true;
  };
  struct Area;
  Area& area();
  const Area& area() const;
  bool requireTable(const char* operation) const;
  void rewrite(const char* operation, bool dropAll);
  void skipBack(long count);
  bool takeAppendLock(Table& table);
  void setDeleteFlag(const char* operation, char flag);
  bool lockRecord(bool wait);
  bool takeRecordLock(Area& a, long recno, bool wait);
  bool guardLocks(bool wait);
  const FieldLayout* fieldAt(int pos, const char* operation) const;
  const FieldLayout* fieldNamed(std::string_view name, const char* operation) const;
  void store(const FieldLayout& field, const core::Value& value);

  std::vector<std::unique_ptr<Area>> areas_;
  int current_ = 1;
  Area* currentArea_ = nullptr;  // areas_[current_ - 1]: every call starts from it
  const Position* position_ = nullptr;  // that area's
  void setCurrent(int n);
  bool exclusive_ = false;
  std::uint64_t locksTaken_ = 0;
};

// The text of a field's stored bytes: a character field as stored, blank-padded; a number in
// its width and decimals; a date as dd/mm/yyyy (blanks when empty); a logical as T or F; a
// memo field has none.
std::string fieldText(const FieldSpec& def, const char* bytes);

// One field of the table open in one work area, found by name once and read on whatever record
// that area's pointer is on, whichever area is current. Conditions and long loops hold one in
// place of a name looked up at every record.
//
// A handle belongs to the opening of the table it was resolved on: once that table is closed
// (or the area reopened), every read raises an error to the hook and answers blank, never
// touching the memory the table had. A handle whose name the table lacked (the failure was
// raised at resolution) reads blank without raising again; a default-constructed one raises.
// A handle lives no longer than its Workspace.
class FieldRef {
 public:
  FieldRef() = default;

  const FieldSpec& definition() const { return def_; }
  // Resolved, and its table is still open in its area.
  bool valid() const { return generation_ == *areaGeneration_ && width_ > 0; }

  // The stored bytes of the field in the area's current record, without a copy: valid only
  // until that area's record pointer moves or the record is written to. For conditions.
  std::string_view stored() const {
    if (generation_ != *areaGeneration_) return stale();
    return std::string_view(*record_ + offset_, width_);
  }
  std::string text() const;  // fieldText of the current record: a copy of its own
  core::Value value() const;
  // Typed reads of the stored bytes, each the same as value()'s accessor, without a Value.
  double num() const;
  core::Number number() const;  // with the field's width and decimals (a numeric field)
  core::Date date() const;
  bool logical() const { return value().logical(); }

 private:
  friend class Workspace;
  std::string_view stale() const;  // raises; answers blank

  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  static const std::uint64_t kUnresolvedGeneration;
  static const char* const kNoRecord;

  const std::uint64_t* areaGeneration_ = &kUnresolvedGeneration;  // the area's, while open
  std::uint64_t generation_ = kNever;
  const char* const* record_ = &kNoRecord;  // the area's current record bytes
  std::size_t offset_ = 0;
  std::size_t width_ = 0;
  FieldSpec def_{"", 'C', 0, 0};
};

// The station's workspace used by the whole program. Inline: report loops and conditions ask
// for it at every record.
inline Workspace& db() {
  static Workspace workspace;
  return workspace;
}

// Creates an empty table file with the fields; never overwrites (answers false when the file
// exists). Failures go to the error hook.
bool createTable(const std::string& path, const std::vector<FieldSpec>& fields);

// File operations. copyFile raises its failure to the error hook; eraseFile ignores failure.
// A copy is written beside the target, synced and renamed over it, so the target is never
// left half written; a target replaced keeps its mode, owner and group.
void copyFile(const std::string& source, const std::string& target);
// The same copy, once, with the failure answered so the caller can say what it means: genCode
// kGenOpen or kGenRead for the source, kGenCreate or kGenWrite for the target.
Status tryCopyFile(const std::string& source, const std::string& target);
// Moves source over target in one step: target is the old file or the new one, never part of
// either (across file systems the same copy-then-rename as copyFile, then source is erased).
// The new file takes the old one's mode, owner and group; a symbolic link stays a link.
// The failure is answered, not raised, so the caller can say what it means.
Status replaceFile(const std::string& source, const std::string& target);
void eraseFile(const std::string& path);
bool fileExists(const std::string& pathOrPattern);  // "*" and "?" wildcards in the last part
// The names (without folder) of the files the pattern matches, hidden ones included; none when
// the folder cannot be read.
std::vector<std::string> matchingFiles(const std::string& pattern);

// The scratch files ("<file>.~PID-n", new_file.h) that a compaction, a sort or a copy
// killed midway left beside the file: those whose process is gone and whose file no station
// holds. By path.
std::vector<std::string> abandonedScratch(const std::string& tablePath);
// Removes them.
void removeAbandonedScratch(const std::string& tablePath);

// Character comparisons of conditions.
// Non-exact equality: left equals right when it begins with right (right's trailing blanks
// included); anything equals an empty right value.
// (Inline: conditions run them at every record of a scan.)
namespace detail {
// n bytes equal, compared eight at a time in place: for the short texts of fields this costs
// less than a library call.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
  auto load8 = [](const char* p) { std::uint64_t v; std::memcpy(&v, p, 8); return v; };
  auto load4 = [](const char* p) { std::uint32_t v; std::memcpy(&v, p, 4); return v; };
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 <= n; i += 8)
      if (load8(a + i) != load8(b + i)) return false;
    return load8(a + n - 8) == load8(b + n - 8);
  }
  if (n >= 4) return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace detail

inline bool equalsNonExact(std::string_view left, std::string_view right) {
  return left.size() >= right.size() && detail::sameBytes(left.data(), right.data(), right.size());
}
// Plain, case-sensitive substring test: needle occurs anywhere in haystack.
inline bool contains(std::string_view needle, std::string_view haystack) {
  return haystack.find(needle) != std::string_view::npos;
}

}  // namespace engine
