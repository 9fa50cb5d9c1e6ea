// Read locks over ranges of the lock bytes of an open table (see engine/byte_locks.h),
// taken without ever waiting: a snapshot holds many at once, and a station waiting for one of
// them may hold a lock the snapshot would wait for (open-file-description locks know no
// deadlocks).
#pragma once

#include <sys/types.h>

#include <limits>
#include <optional>
#include <vector>

namespace backup {

// The end of every range that runs to the last possible offset.
inline constexpr off_t kToTheEnd = std::numeric_limits<off_t>::max();

struct ByteRange {
  off_t start = 0;
  off_t end = kToTheEnd;  // exclusive
};

// One attempt at a read lock over the range; false when another open file holds a write lock
// inside it.
bool tryReadLock(int fd, ByteRange range);

// Read locks over every byte of the range that no other open file holds a write lock on.
// Answers the ranges others hold inside it (clipped to it), or nullopt when the picture kept
// changing (locks taken and given back between looks) or the file refused a lock: the caller
// gives its locks back and tries again later.
std::optional<std::vector<ByteRange>> readLockAround(int fd, ByteRange range);

// Gives back this open file's locks over the range.
void unlockRange(int fd, ByteRange range);

}  // namespace backup
