/*
 * Turns the lock convention's requests into calls on the program's file system, keeping no state
 * of its own.
 */
#include "engine/byte_locks.h"

#include <cerrno>

namespace engine::locks {

int tryLock(int fd, off_t offset, Kind kind) {
  return fileSystem().lock(fd, {offset, 1}, kind, LockMode::Try, nullptr);
}

int waitLock(int fd, off_t offset, Kind kind) {
  int err;
  while ((err = waitLockOnce(fd, offset, kind)) == EINTR) {
  }
  return err;
}

int waitLockOnce(int fd, off_t offset, Kind kind) {
  return fileSystem().lock(fd, {offset, 1}, kind, LockMode::Wait, nullptr);
}

bool heldByOther(int fd, off_t offset, Kind kind) {
  // Any answer but EAGAIN, a failed test included, counts as not held.
  return fileSystem().lock(fd, {offset, 1}, kind, LockMode::Test, nullptr) == EAGAIN;
}

void unlock(int fd, off_t offset, off_t length) { fileSystem().unlock(fd, {offset, length}); }

}  // namespace engine::locks
