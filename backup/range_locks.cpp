#include "backup/range_locks.h"

#include <algorithm>
#include <cerrno>

#include "engine/file_system.h"

namespace backup {
namespace {

// Looks at the locks of one range this many times at most before the attempt is given up.
constexpr int kMaxLooks = 4096;

engine::ByteSpan spanOf(ByteRange r) { return {r.start, r.end == kToTheEnd ? 0 : r.end - r.start}; }

int tryReadLockAnswer(int fd, ByteRange r) {
  return engine::fileSystem().lock(fd, spanOf(r), engine::LockKind::Read, engine::LockMode::Try, nullptr);
}

// The write lock another open file holds inside the range, clipped to it; nullopt when none
// does any more.
std::optional<ByteRange> conflictIn(int fd, ByteRange r) {
  engine::ByteSpan held;
  if (engine::fileSystem().lock(fd, spanOf(r), engine::LockKind::Read, engine::LockMode::Test, &held) != EAGAIN)
    return std::nullopt;
  const off_t end = held.length == 0 ? kToTheEnd : held.start + held.length;
  return ByteRange{std::max(held.start, r.start), std::min(end, r.end)};
}

}  // namespace

bool tryReadLock(int fd, ByteRange range) { return tryReadLockAnswer(fd, range) == 0; }

void unlockRange(int fd, ByteRange range) { engine::fileSystem().unlock(fd, spanOf(range)); }

std::optional<std::vector<ByteRange>> readLockAround(int fd, ByteRange range) {
  std::vector<ByteRange> held, todo{range};
  for (int looks = 0; !todo.empty(); ++looks) {
    if (looks == kMaxLooks) return std::nullopt;
    const ByteRange r = todo.back();
    todo.pop_back();
    const int err = tryReadLockAnswer(fd, r);
    if (err == 0) continue;
    if (err != EAGAIN) return std::nullopt;
    const std::optional<ByteRange> c = conflictIn(fd, r);
    if (!c) {
      todo.push_back(r);  // given back meanwhile: try the whole range again
      continue;
    }
    held.push_back(*c);
    if (c->start > r.start) todo.push_back({r.start, c->start});
    if (c->end < r.end) todo.push_back({c->end, r.end});
  }
  return held;
}

}  // namespace backup
