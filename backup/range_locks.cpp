#include "backup/range_locks.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace backup {
namespace {

// Looks at the locks of one range this many times at most before the attempt is given up.
constexpr int kMaxLooks = 4096;

struct flock request(ByteRange r, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = r.start;
  fl.l_len = r.end == kToTheEnd ? 0 : r.end - r.start;
  fl.l_pid = 0;  // required for open-file-description locks
  return fl;
}

// The write lock another open file holds inside the range, clipped to it; nullopt when none
// does any more.
std::optional<ByteRange> conflictIn(int fd, ByteRange r) {
  struct flock fl = request(r, F_RDLCK);
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return std::nullopt;
  const off_t end = fl.l_len == 0 ? kToTheEnd : fl.l_start + fl.l_len;
  return ByteRange{std::max(fl.l_start, r.start), std::min(end, r.end)};
}

}  // namespace

bool tryReadLock(int fd, ByteRange range) {
  struct flock fl = request(range, F_RDLCK);
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void unlockRange(int fd, ByteRange range) {
  struct flock fl = request(range, F_UNLCK);
  fcntl(fd, F_OFD_SETLK, &fl);
}

std::optional<std::vector<ByteRange>> readLockAround(int fd, ByteRange range) {
  std::vector<ByteRange> held, todo{range};
  for (int looks = 0; !todo.empty(); ++looks) {
    if (looks == kMaxLooks) return std::nullopt;
    const ByteRange r = todo.back();
    todo.pop_back();
    if (tryReadLock(fd, r)) continue;
    if (errno != EAGAIN && errno != EACCES) return std::nullopt;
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
