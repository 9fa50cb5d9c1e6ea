/*
 * Copies the tables into memory by repeated attempts. takeSnapshot opens the tables and calls
 * tryOnce, which sizes the buffers, takes the locks, copies, checks the copy and gives the locks
 * back. The checks run while the locks are still held, because only then do the records outside
 * `held` stay still. lockAll fills `held` with the ranges other stations had, and
 * heldRecordsUnchanged reads those records again. Both `held` and the file buffers are indexed by
 * area - 1, and `why` carries the last attempt's reason into the refusal.
 */
#include "backup/snapshot.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

#include "backup/left_work.h"
#include "backup/open_tables.h"
#include "backup/range_locks.h"
#include "backup/table_image.h"
#include "engine/byte_locks.h"
#include "engine/dbf_format.h"
#include "engine/file_system.h"
#include "store/catalogue.h"
#include "store/journal.h"

namespace backup {
namespace {

using SteadyClock = std::chrono::steady_clock;
using Held = std::vector<std::vector<ByteRange>>;  // per area: the record bytes others held

// Again is retried after a pause until the deadline; Failed ends the snapshot at once.
enum class Outcome { Copied, Again, Failed };

// Ranges leave out their end. This one runs from the append byte onward, so one unlock per table
// gives back append and record locks together.
constexpr ByteRange kAllLocks{engine::locks::kAppendByte, kToTheEnd};
// Record n is locked at kRecordBase + n, so record 1 sits one past the base.
constexpr ByteRange kRecordLocks{engine::locks::kRecordBase + 1, kToTheEnd};
constexpr ByteRange kAppendLock{engine::locks::kAppendByte, engine::locks::kAppendByte + 1};
constexpr int kAppendRounds = 50;  // about 50 ms

void releaseAll(const OpenTables& t) {
  for (const store::TableDef& def : store::catalogue()) unlockRange(t.fd(def.area), kAllLocks);
}

// The append bytes of every table, or none: an append holds its byte only for a moment (or for
// the scan that finds a new code), so the whole set is tried again a few times before the
// attempt is given up. Nothing else is held meanwhile.
bool lockAppendBytes(const OpenTables& t, std::string& why) {
  for (int round = 0; round < kAppendRounds; ++round) {
    if (round > 0) {
      const timespec ms{0, 1000000};
      nanosleep(&ms, nullptr);
    }
    std::size_t taken = 0;
    for (const store::TableDef& def : store::catalogue()) {
      if (!tryReadLock(t.fd(def.area), kAppendLock)) {
        why = "uma estação está incluindo registros em " + tableFileOf(def);
        break;
      }
      ++taken;
    }
    if (taken == store::catalogue().size()) return true;
    for (const store::TableDef& def : store::catalogue()) unlockRange(t.fd(def.area), kAppendLock);
  }
  return false;
}

// Every append byte and every record byte nobody holds; false (all given back) with the reason
// when a station is appending or the locks kept moving.
bool lockAll(const OpenTables& t, Held& held, std::string& why) {
  if (!lockAppendBytes(t, why)) return false;
  held.assign(store::catalogue().size(), {});
  for (const store::TableDef& def : store::catalogue()) {
    std::optional<std::vector<ByteRange>> others = readLockAround(t.fd(def.area), kRecordLocks);
    if (!others) {
      why = "as travas de " + tableFileOf(def) + " mudaram durante a leitura";
      releaseAll(t);
      return false;
    }
    held[static_cast<std::size_t>(def.area - 1)] = std::move(*others);
  }
  return true;
}

// The size is taken again here, as the table may have grown since sizeBuffers. The buffer is then
// cut to what was read, and a short read counts as a failure.
bool readWhole(int fd, std::string& bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  const auto size = static_cast<std::size_t>(st.st_size);
  if (bytes.size() < size) bytes.resize(size);
  std::size_t done = 0;
  const int err = engine::fileSystem().read(fd, bytes.data(), size, 0, done);
  bytes.resize(done);
  return err == 0 && done == size;
}

// Every byte of every table; the buffers were sized beforehand, so the copy under the locks
// does no more than the reads.
bool copyAll(const OpenTables& t, Snapshot& s, const SnapshotOptions& o, std::string& why) {
  for (const store::TableDef& def : store::catalogue()) {
    if (!readWhole(t.fd(def.area), s.files[static_cast<std::size_t>(def.area - 1)])) {
      why = "não foi possível ler " + tableFileOf(def);
      return false;
    }
    if (o.afterCopy) o.afterCopy(def.area);
  }
  return true;
}

// Leaves 64 KiB to spare, so a table that grows a little before the locks are taken needs no new
// allocation under them. If fstat fails the buffer is left alone, and readWhole meets the error
// later.
void sizeBuffers(const OpenTables& t, Snapshot& s) {
  s.files.resize(store::catalogue().size());
  for (const store::TableDef& def : store::catalogue()) {
    struct stat st {};
    std::string& buffer = s.files[static_cast<std::size_t>(def.area - 1)];
    if (fstat(t.fd(def.area), &st) == 0) buffer.resize(static_cast<std::size_t>(st.st_size) + (1 << 16));
  }
}

// Whether every record another station held during the copy reads now as it was copied.
bool heldRecordsUnchanged(const OpenTables& t, const Snapshot& s, const Held& held, std::string& why) {
  for (const store::TableDef& def : store::catalogue()) {
    const std::string& copy = s.files[static_cast<std::size_t>(def.area - 1)];
    engine::DbfLayout layout;
    const int headerLength = engine::headerLengthOf(std::string_view(copy).substr(0, engine::kHeaderSize));
    if (headerLength <= 0 || static_cast<std::size_t>(headerLength) > copy.size() ||
        !engine::parseLayout(std::string_view(copy).substr(0, static_cast<std::size_t>(headerLength)), layout).empty())
      continue;  // a damaged table: said when its copy is checked
    const auto length = static_cast<std::size_t>(layout.recordLength);
    std::string now(length, '\0');
    for (const ByteRange& r : held[static_cast<std::size_t>(def.area - 1)]) {
      // A range with no end names no particular records to compare, so it is taken as a hold on
      // the whole table and the attempt is given up.
      if (r.end == kToTheEnd) {
        why = "uma estação trava " + tableFileOf(def) + " inteira";
        return false;
      }
      for (off_t b = r.start; b < r.end; ++b) {
        // With a 322-byte header and 50-byte records, the lock byte kRecordBase + 3 is record 3,
        // at 322 + 2 * 50 = 422.
        const std::size_t at = static_cast<std::size_t>(headerLength) + static_cast<std::size_t>(b - engine::locks::kRecordBase - 1) * length;
        // A lock can lie past the last record copied; there is nothing to compare, and later bytes
        // of the range lie further still.
        if (at + length > copy.size()) break;
        std::size_t got = 0;
        const int err = engine::fileSystem().read(t.fd(def.area), now.data(), length, static_cast<off_t>(at), got);
        if (err != 0 || got != length || copy.compare(at, length, now) != 0) {
          why = "um registro de " + tableFileOf(def) + " mudou durante a cópia";
          return false;
        }
      }
    }
  }
  return true;
}

// One attempt. Each way out after lockAll succeeds gives the locks back, and lockAll itself keeps
// none when it fails.
Outcome tryOnce(OpenTables& t, Snapshot& s, const SnapshotOptions& o, std::string& why) {
  ++s.attempts;
  sizeBuffers(t, s);
  Held held;
  const auto start = SteadyClock::now();
  if (!o.withoutProtocol && !lockAll(t, held, why)) return Outcome::Again;
  bool ok = copyAll(t, s, o, why);
  if (ok && !o.withoutProtocol) {
    // The journals are read after the copy, so a booking still open at that point is noticed
    // before the bytes are accepted.
    if (store::unfinishedJournals()) {
      why = "uma estação deixou um lançamento pela metade";
      releaseAll(t);
      // Even when the booking is finished the answer is Again, because the bytes just copied are
      // from before it was completed.
      return finishLeftBookings(why) == LeftBookings::Failed ? Outcome::Failed : Outcome::Again;
    }
    if (store::bookingsInProgress()) why = "um lançamento está em andamento", ok = false;
    // Skipped when a booking is under way, which keeps that reason in `why`.
    ok = ok && heldRecordsUnchanged(t, s, held, why);
  }
  if (!o.withoutProtocol) releaseAll(t);
  s.lockedSeconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  return ok ? Outcome::Copied : Outcome::Again;
}

// Attempt 1 sleeps 5 to 24 ms, attempt 2 up to 44, attempt 3 and later up to 84. The random part
// keeps two waiting processes from retrying in step.
void pauseBeforeAttempt(int attempt, std::mt19937& rng) {
  const long maxMs = 10L << std::min(attempt, 3);  // 10 ms, growing to 80 ms
  timespec ts{0, static_cast<long>(5 + rng() % static_cast<unsigned long>(maxMs)) * 1000000L};
  nanosleep(&ts, nullptr);
}

}  // namespace

bool takeSnapshot(const SnapshotOptions& options, Snapshot& out, std::string& refusal) {
  const auto deadline = SteadyClock::now() + std::chrono::duration<double>(options.giveUpSeconds);
  // Seeded by process id, so snapshots running side by side on one machine draw different pauses.
  std::mt19937 rng(static_cast<unsigned>(getpid()));
  OpenTables tables;
  std::string why;
  out = Snapshot{};
  for (int attempt = 0;; ++attempt) {
    if (attempt > 0) pauseBeforeAttempt(attempt, rng);
    const OpenTables::Result opened = tables.open(why);
    // A result that is neither Opened nor Failed, such as a table held exclusively, is worth
    // another try.
    Outcome o = opened == OpenTables::Result::Failed ? Outcome::Failed : Outcome::Again;
    if (opened == OpenTables::Result::Opened) o = tryOnce(tables, out, options, why);
    if (o == Outcome::Copied) return true;
    if (o == Outcome::Failed) {
      refusal = why;
      return false;
    }
    // Closed before the pause, so a station that needs a table exclusively can get it between
    // attempts.
    tables.close();
    // Tested after the attempt, so at least one is made even when giveUpSeconds is 0.
    if (SteadyClock::now() >= deadline) {
      refusal = "não foi possível copiar as tabelas num instante só: " + why + " (" + std::to_string(out.attempts) +
                " tentativas)";
      return false;
    }
  }
}

}  // namespace backup
