/*
 * Reads, writes and locks one open table file through a single descriptor. Opening locks the
 * marker, parses the header and works out the record count; from then on record numbers become
 * file offsets through the layout. Scans are served from a block in memory, which record writes
 * patch and a direct read or a rewrite drops. Appends take the count from the file again before
 * they choose a place. A rewrite copies the kept records into a new file and swaps the descriptor
 * only once that file has taken the old one's place.
 */
#include "engine/dbf_table.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/clock.h"
#include "engine/byte_locks.h"
#include "engine/file_system.h"
#include "engine/lock_wait.h"
#include "engine/table_writer.h"

namespace engine {
namespace {

// Read-ahead block sizes: the first block after a jump, its growth while a scan goes on, and
// the largest block. A scan reads each block right after the kernel copied it in: a quarter of
// a megabyte is still in the processor's cache then (a whole megabyte scanned slower).
constexpr std::size_t kFirstBlockBytes = 64 * 1024;
// Four times the first block is already the largest, so a steady scan reaches full size at its
// second read.
constexpr std::size_t kBlockGrowth = 4;
constexpr std::size_t kBlockBytes = 256 * 1024;
// A read-ahead block serves a scan for this long; later reads go to the file again, so a
// change released by another station shows up at the next read of its record.
constexpr std::int64_t kBlockFreshMs = 20;

Status readFailure(int err) {
  return Status::failure(kGenRead, err, "read", "Read error");
}

Status writeFailure(int err) {
  return Status::failure(kGenWrite, err, "write", "Write error");
}

Status pwriteAll(int fd, const char* p, std::size_t n, off_t at) {
  if (int err = fileSystem().write(fd, p, n, at); err != 0) return writeFailure(err);
  return Status::success();
}

// Reads up to n bytes; answers the count read (short only at the end of the file) or -errno.
ssize_t preadFull(int fd, char* out, std::size_t n, off_t at) {
  std::size_t got = 0;
  if (int err = fileSystem().read(fd, out, n, at, got); err != 0) return -err;
  return static_cast<ssize_t>(got);
}

}  // namespace

namespace {

// Shared by every table in the process. While no hook is set the function is empty, which openOnce
// tests before calling it.
std::function<void(const std::string&)>& beforeMarkerLock() {
  static std::function<void(const std::string&)> hook;
  return hook;
}


}  // namespace

Table::OpenResult Table::open(const std::string& path, bool exclusive, std::unique_ptr<Table>& out, Status& status) {
  constexpr int kAttempts = 100;
  for (int attempt = 1;; ++attempt) {
    OpenResult r = openOnce(path, exclusive, out, status);
    // The result is tested first because `out` holds a new table only after Opened. The name is
    // checked once the lock is held: a file replaced before that would leave us locking one that
    // the path no longer names.
    if (r != OpenResult::Opened || stillNamed(out->fd_, path) || attempt == kAttempts) return r;
    out.reset();  // replaced while we took the lock: open the file the folder names now
  }
}

void Table::setBeforeMarkerLock(std::function<void(const std::string&)> hook) { beforeMarkerLock() = std::move(hook); }

Table::OpenResult Table::openOnce(const std::string& path, bool exclusive, std::unique_ptr<Table>& out, Status& status) {
  int fd = fileSystem().open(path, O_RDWR, 0);
  if (fd < 0) {
    status = Status::failure(kGenOpen, -fd, "open", "Open error");
    return OpenResult::Failed;
  }
  // The table owns the descriptor from here on, so each early return below closes it and gives
  // back its locks. `out` is set only when everything has succeeded.
  std::unique_ptr<Table> t(new Table());
  t->path_ = path;
  t->fd_ = fd;
  t->exclusive_ = exclusive;
  if (beforeMarkerLock()) beforeMarkerLock()(path);
  // Read locks of shared openers go together, while the write lock of an exclusive opener
  // conflicts with any other marker. A conflict is answered without setting `status`.
  int err = locks::tryLock(fd, locks::kOpenMarker, exclusive ? locks::Kind::Write : locks::Kind::Read);
  if (err == EAGAIN) return OpenResult::Conflict;
  if (err != 0) {
    status = Status::failure(kGenOpen, err, "lock", "Open error");
    return OpenResult::Failed;
  }
  // A failed read is a read error, never taken for a damaged header.
  char first[kHeaderSize];
  ssize_t got = preadFull(fd, first, sizeof first, 0);
  std::string header;
  if (got >= 0) {
    const int headerLength = got == kHeaderSize ? headerLengthOf(std::string_view(first, sizeof first)) : 0;
    // At least 32 bytes are read again even when the length found is 0 or too small. With two
    // fields the length is 97, and the second read takes in the descriptors as well.
    header.resize(static_cast<std::size_t>(std::max(headerLength, kHeaderSize)));
    got = preadFull(fd, header.data(), header.size(), 0);
  }
  if (got < 0) {
    status = readFailure(static_cast<int>(-got));
    return OpenResult::Failed;
  }
  header.resize(static_cast<std::size_t>(got));
  if (std::string problem = parseLayout(header, t->layout_); !problem.empty()) {
    status = Status::failure(kGenCorruption, 0, "open", "Corruption detected: " + problem);
    return OpenResult::Failed;
  }
  if (Status s = t->refreshCount(); !s.ok()) {
    status = s;
    return OpenResult::Failed;
  }
  out = std::move(t);
  return OpenResult::Opened;
}

Table::~Table() {
  if (fd_ < 0) return;
  if (unsynced_) fileSystem().sync(fd_, SyncScope::All);
  ::close(fd_);  // gives back every lock of this open file
}

// For a header of 193 bytes, records of 32 and a file of 369, the 176 data bytes hold five
// complete records; a header count of 6 then gives a count of 5. The header's own number is kept
// in headerCount, since tail() needs it unreduced. A block reaching past the new count is dropped.
Status Table::refreshCount() {
  unsigned char countBytes[4];
  ssize_t got = preadFull(fd_, reinterpret_cast<char*>(countBytes), 4, 4);
  if (got != 4) return readFailure(got < 0 ? static_cast<int>(-got) : 0);
  struct stat st {};
  if (fstat(fd_, &st) != 0) return readFailure(errno);
  const off_t data = st.st_size - layout_.headerLength;
  const long complete = data > 0 ? static_cast<long>(data / layout_.recordLength) : 0;
  count_ = std::min(static_cast<long>(readCount(countBytes)), complete);
  layout_.headerCount = readCount(countBytes);
  if (blockLast_ > count_) dropBlock();
  return Status::success();
}

Status Table::tail(FileTail& out) {
  if (Status s = refreshCount(); !s.ok()) return s;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return readFailure(errno);
  const long length = layout_.recordLength;
  const off_t data = st.st_size - layout_.headerLength;
  const long whole = data > 0 ? static_cast<long>(data / length) : 0;
  const long counted = static_cast<long>(layout_.headerCount);
  out.beyondCount = std::max(0L, whole - counted);
  // The first byte after the counted records. With a header of 193 bytes and six records of 32 it
  // is 385: a file of exactly 385 bytes is exact, and one of 386 is exact only if its last byte is
  // 0x1A.
  const off_t end = recordOffset(counted + 1);
  out.exact = st.st_size == end;
  if (st.st_size == end + 1) {
    char last = 0;
    if (Status s = readAt(end, &last, 1); !s.ok()) return s;
    out.exact = last == kEndOfFile;
  }
  return Status::success();
}

Status Table::readAt(off_t offset, char* out, std::size_t n) {
  ssize_t got = preadFull(fd_, out, n, offset);
  if (got < 0) return readFailure(static_cast<int>(-got));
  if (static_cast<std::size_t>(got) != n) return readFailure(0);
  return Status::success();
}

Status Table::readRecord(long n, char* out) {
  dropBlock();
  return readAt(recordOffset(n), out, static_cast<std::size_t>(layout_.recordLength));
}

// The pointer answered aims into block_, so it must not be used after a later call has refilled
// the block.
Status Table::scanRecord(long n, bool forward, const char** out) {
  const auto length = static_cast<std::size_t>(layout_.recordLength);
  if (!cached(n)) {
    // A scan that ran through the whole previous block gets a larger one; any other read
    // (a jump, a browse showing one screen) starts small.
    const bool continues = blockFirst_ != 0 && (forward ? n == blockLast_ + 1 : n == blockFirst_ - 1);
    blockBytes_ = continues ? std::min(kBlockBytes, blockBytes_ * kBlockGrowth) : kFirstBlockBytes;
    dropBlock();  // a failed read leaves the buffer half overwritten
    // A record longer than the block still gets one place. With records of 32 bytes the first
    // block holds 2048: forward from 1 it covers 1 to 2048, backward from 5000 it covers 2953 to
    // 5000.
    const long perBlock = std::max<long>(1, static_cast<long>(blockBytes_ / length));
    long first = forward ? n : std::max<long>(1, n - perBlock + 1);
    long last = forward ? std::min(count_, n + perBlock - 1) : n;
    if (last < first) return readFailure(0);
    const std::size_t bytes = static_cast<std::size_t>(last - first + 1) * length;
    if (block_.size() < bytes) block_.resize(bytes);
    ssize_t got = preadFull(fd_, block_.data(), bytes, recordOffset(first));
    if (got < 0) return readFailure(static_cast<int>(-got));
    // The file may have become shorter since the count was taken, so only records read whole are
    // kept.
    last = first + static_cast<long>(static_cast<std::size_t>(got) / length) - 1;
    if (n > last) {
      dropBlock();
      return readFailure(0);
    }
    blockFirst_ = first;
    blockLast_ = last;
    // A block read at millisecond 1000 serves through 1020 and expires at the start of 1021.
    blockExpiryNs_ = (coarseMs() + kBlockFreshMs + 1) * 1000000;
  }
  *out = block_.data() + static_cast<std::size_t>(n - blockFirst_) * length;
  return Status::success();
}

Status Table::writeRecord(long n, const char* bytes) {
  const auto length = static_cast<std::size_t>(layout_.recordLength);
  if (Status s = pwriteAll(fd_, bytes, length, recordOffset(n)); !s.ok()) return s;
  unsynced_ = true;
  // Keeps the block in step, so this table's own scans see the change at once. An empty block has
  // both bounds at 0, hence the test on blockFirst_.
  if (n >= blockFirst_ && n <= blockLast_ && blockFirst_ > 0)
    std::memcpy(block_.data() + static_cast<std::size_t>(n - blockFirst_) * length, bytes, length);
  return Status::success();
}

Status Table::appendRecord(const char* record, long* recno) {
  // Other stations may have appended since the last count. With six records in force the new one
  // is number 7 and overwrites the old end marker.
  if (Status s = refreshCount(); !s.ok()) return s;
  const long n = count_ + 1;
  std::string bytes(record, static_cast<std::size_t>(layout_.recordLength));
  bytes.push_back(kEndOfFile);
  if (Status s = pwriteAll(fd_, bytes.data(), bytes.size(), recordOffset(n)); !s.ok()) return s;
  std::string header = dateAndCount(core::clock().today(), static_cast<std::uint32_t>(n));
  if (Status s = pwriteAll(fd_, header.data(), header.size(), 1); !s.ok()) return s;
  unsynced_ = true;
  count_ = n;
  layout_.headerCount = static_cast<std::uint32_t>(n);
  *recno = n;
  return Status::success();
}

Status Table::sync() {
  if (!unsynced_) return Status::success();
  // On failure unsynced_ stays set, so the next call tries again.
  if (int err = fileSystem().sync(fd_, SyncScope::Data); err != 0) return writeFailure(err);
  unsynced_ = false;
  return Status::success();
}

Status Table::rewrite(const std::function<bool(const char* record)>& keep) {
  std::vector<FieldSpec> fields;
  for (const auto& f : layout_.fields) fields.push_back(f.def);
  TableWriter writer;
  if (Status s = writer.begin(path_, fields, fd_); !s.ok()) return s;
  for (long n = 1; n <= count_; ++n) {
    const char* rec = nullptr;
    // Until finish() succeeds, fd_ still refers to the old file, so a failure up to there leaves
    // this table working on it.
    if (Status s = scanRecord(n, true, &rec); !s.ok()) return s;
    if (!keep(rec)) continue;
    if (Status s = writer.add(rec); !s.ok()) return s;
  }
  if (Status s = writer.finish(OnExisting::Replace); !s.ok()) return s;
  ::close(fd_);
  fd_ = writer.releaseFd();
  unsynced_ = false;
  dropBlock();
  // The new header is exactly this long, 193 bytes for five fields, whatever the old one measured.
  // The offsets used by refreshCount depend on it, so it is set first.
  layout_.headerLength = kHeaderSize + kDescriptorSize * static_cast<int>(fields.size()) + 1;
  return refreshCount();
}

bool Table::tryLockRecord(long n) {
  // Any error, not only a conflict, counts as not granted.
  return exclusive_ || locks::tryLock(fd_, locks::recordByte(n), locks::Kind::Write) == 0;
}

Status Table::waitLockRecord(long n) {
  if (exclusive_) return Status::success();
  const LockWait what{LockWait::Kind::Record, path_, n, 0};
  if (int err = waitForLock(fd_, locks::recordByte(n), locks::Kind::Write, what); err != 0)
    return Status::failure(kGenRead, err, "lock", "Lock error");
  return Status::success();
}

void Table::unlockRecords() {
  if (!exclusive_) locks::unlock(fd_, locks::kRecordBase, 0);
}

bool Table::tryLockAppend() {
  return exclusive_ || locks::tryLock(fd_, locks::kAppendByte, locks::Kind::Write) == 0;
}

Status Table::waitLockAppend() {
  if (exclusive_) return Status::success();
  const LockWait what{LockWait::Kind::Append, path_, 0, 0};
  if (int err = waitForLock(fd_, locks::kAppendByte, locks::Kind::Write, what); err != 0)
    return Status::failure(kGenAppendLock, err, "lock", "Lock error");
  return Status::success();
}

void Table::unlockAppend() {
  // Gives back the append byte alone; record locks are released separately by unlockRecords.
  if (!exclusive_) locks::unlock(fd_, locks::kAppendByte);
}

}  // namespace engine
