/*
 * Takes, awaits, queries and drops byte-range locks through Linux open file description locks, so
 * a lock belongs to the open file rather than to the process. Each request is built by lockRequest
 * with offsets counted from the file's start. Locking and querying cover one byte, while unlock
 * can release a longer range. The locking calls return 0 or an errno value.
 */
#include "store/engine/byte_locks.h"

#include <cerrno>
#include <fcntl.h>

namespace engine::locks {
namespace {

struct flock lockRequest(off_t offset, off_t length, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;  // required for OFD locks
  return fl;
}

short typeOf(Kind kind) { return kind == Kind::Read ? F_RDLCK : F_WRLCK; }

}  // namespace

int tryLock(int fd, off_t offset, Kind kind) {
  struct flock fl = lockRequest(offset, 1, typeOf(kind));
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
  // A conflicting lock may be reported as EACCES or EAGAIN; folding them leaves callers one value
  // to test for a busy byte.
  return errno == EACCES ? EAGAIN : errno;
}

int waitLock(int fd, off_t offset, Kind kind) {
  int err;
  // A signal can end the blocking wait early with EINTR, so the request is made again; any other
  // error goes to the caller.
  while ((err = waitLockOnce(fd, offset, kind)) == EINTR) {
  }
  return err;
}

int waitLockOnce(int fd, off_t offset, Kind kind) {
  struct flock fl = lockRequest(offset, 1, typeOf(kind));
  return fcntl(fd, F_OFD_SETLKW, &fl) == 0 ? 0 : errno;
}

bool heldByOther(int fd, off_t offset, Kind kind) {
  struct flock fl = lockRequest(offset, 1, typeOf(kind));
  // The query overwrites fl with a conflicting lock, or sets only its type to F_UNLCK when the
  // request could be granted. A failed query also answers false.
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

void unlock(int fd, off_t offset, off_t length) {
  struct flock fl = lockRequest(offset, length, F_UNLCK);
  fcntl(fd, F_OFD_SETLK, &fl);
}

}  // namespace engine::locks
