// One open table file: its layout, records by number, a read-ahead block for forward and
// backward scans, record writes, appends, and the station's locks on it.
//
// Invariant: count() never exceeds the complete records in the file; a partial record at
// the tail is a torn append and is neither read nor counted.
#pragma once

#include <time.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dbf_format.h"
#include "engine/status.h"

namespace engine {

class Table {
 public:
  enum class OpenResult { Opened, Conflict, Failed };

  // Opens the file and takes the open marker lock without waiting (read lock when shared,
  // write lock when exclusive). Conflict: another open file holds a conflicting marker.
  // Opened: the file locked is the one the path names now (a file replaced meanwhile is
  // opened again).
  static OpenResult open(const std::string& path, bool exclusive, std::unique_ptr<Table>& out, Status& status);
  // Tests only: runs between opening a file and taking its open marker, where a station may
  // stall while another replaces the file.
  static void setBeforeMarkerLock(std::function<void(const std::string& path)> hook);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& path() const { return path_; }
  bool exclusive() const { return exclusive_; }
  const DbfLayout& layout() const { return layout_; }
  int recordLength() const { return layout_.recordLength; }
  long count() const { return count_; }

  // Reads the header count again: the smaller of it and the complete records in the file.
  Status refreshCount();
  // What the file holds now after the records the header counts.
  Status tail(FileTail& out);

  // Record n straight from the file (drops the read-ahead block).
  Status readRecord(long n, char* out);
  // Record n from the read-ahead block, refilled from the file when n is outside it or it
  // is older than a few milliseconds; `forward` says which way the block extends.
  Status scanRecord(long n, bool forward, const char** out);
  // The fast path of scanRecord: record n when the block holds it and is fresh, else null.
  // Inline: a scan asks this for every record.
  const char* cached(long n) const { return fresh() ? held(n) : nullptr; }
  // Record n when the block holds it, fresh or not: a scan asks the clock only now and then.
  const char* held(long n) const {
    if (n < blockFirst_ || n > blockLast_) return nullptr;
    return block_.data() + static_cast<std::size_t>(n - blockFirst_) * static_cast<std::size_t>(layout_.recordLength);
  }
  bool fresh() const { return coarseNs() < blockExpiryNs_; }
  void dropBlock() { blockFirst_ = blockLast_ = 0; }
  // Coarse monotonic milliseconds (a few nanoseconds a call): the clock of block freshness.
  static std::int64_t coarseMs() { return coarseNs() / 1000000; }
  // The same clock in nanoseconds: no division, for the check made at every record.
  static std::int64_t coarseNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  }

  Status writeRecord(long n, const char* bytes);
  // Adds the record (of the record length) after the last one: the record and 0x1A first, then
  // the header count, so a crash in between leaves the old count in force. The caller holds
  // the append lock.
  Status appendRecord(const char* bytes, long* recno);
  // Makes every write so far durable.
  Status sync();

  // Replaces the file with one holding only the records `keep` accepts, written beside it,
  // synced and renamed over it; the open marker is locked on the new file before the rename.
  // The new file keeps the old one's mode, owner and group; a path that is a symbolic link
  // keeps the link, and its target is replaced.
  Status rewrite(const std::function<bool(const char* record)>& keep);

  // Record and append locks (exclusive tables need none, and these still answer granted).
  bool tryLockRecord(long n);
  Status waitLockRecord(long n);
  void unlockRecords();
  bool tryLockAppend();
  Status waitLockAppend();
  void unlockAppend();

 private:
  Table() = default;
  static OpenResult openOnce(const std::string& path, bool exclusive, std::unique_ptr<Table>& out, Status& status);
  Status readAt(off_t offset, char* out, std::size_t n);
  off_t recordOffset(long n) const { return layout_.headerLength + static_cast<off_t>(n - 1) * layout_.recordLength; }

  std::string path_;
  int fd_ = -1;
  bool exclusive_ = false;
  bool unsynced_ = false;
  DbfLayout layout_;
  long count_ = 0;
  std::vector<char> block_;
  long blockFirst_ = 0, blockLast_ = 0;  // records held in block_; none when blockFirst_ == 0
  std::size_t blockBytes_ = 0;           // the size of the last read of block_
  // The block serves up to its deadline, a coarse monotonic ms, included: that is, while
  // coarseNs() is before the start of the ms after it.
  std::int64_t blockExpiryNs_ = 0;
};

}  // namespace engine
