// The lock convention shared by every station: open-file-description locks (F_OFD_*) on single
// bytes far beyond any data, so no real read or write ever touches a locked byte. The locks
// belong to the open file, not the process: two opens in one process conflict like two stations.
//
//   kOpenMarker      read lock held by every shared opener, write lock by an exclusive one
//   kAppendByte      write lock held while a record is added at the end
//   kRecordBase + n  write lock on record n (n >= 1)
#pragma once

#include <sys/types.h>

#include "engine/file_system.h"

namespace engine::locks {

inline constexpr off_t kRecordBase = 0x40000000;
inline constexpr off_t kOpenMarker = kRecordBase - 2;
inline constexpr off_t kAppendByte = kRecordBase - 1;

inline off_t recordByte(long recno) { return kRecordBase + recno; }

using Kind = LockKind;

// Each request goes through the program's file system (file_system.h).
// One attempt. Answers 0 when granted, EAGAIN when another open file holds a conflicting
// lock, or another errno.
int tryLock(int fd, off_t offset, Kind kind);

// Blocks in the kernel until granted (interrupted waits resume). Answers 0 or an errno.
int waitLock(int fd, off_t offset, Kind kind);
// One blocking request: EINTR when a signal interrupted it.
int waitLockOnce(int fd, off_t offset, Kind kind);

// Whether another open file holds a lock on the byte that a lock of `kind` would conflict with
// (F_OFD_GETLK: nothing is taken, so lookers never disturb one another).
bool heldByOther(int fd, off_t offset, Kind kind);

// Releases `length` bytes from offset; length 0 means to the end of every possible offset.
void unlock(int fd, off_t offset, off_t length = 1);

}  // namespace engine::locks
