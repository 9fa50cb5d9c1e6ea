/*
 * Passes each write, sync, rename and creation through proceed, which consults the installed hook
 * before the system call is made. A refused step returns -1 with errno set, so callers handle it
 * exactly like a real failure. The hook is one unguarded pointer shared by the whole process.
 */
#include "store/engine/file_io.h"

#include <cerrno>
#include <unistd.h>

#include <memory>

namespace engine::fileio {
namespace {

std::unique_ptr<Hook>& installed() {
  static std::unique_ptr<Hook> hook;
  return hook;
}

// True when the step may go ahead; false with errno set when the hook fails it.
bool proceed(const Step& step) {
  const std::unique_ptr<Hook>& hook = installed();
  if (!hook) return true;
  const Answer answer = (*hook)(step);
  // _exit runs no destructors or exit handlers, so scratch files stay on disk as they would after
  // a real crash.
  if (answer.fault == Fault::Crash) _exit(kCrashExit);
  if (answer.fault == Fault::Proceed) return true;
  errno = answer.err;
  return false;
}

}  // namespace

// An empty function is stored as a null pointer, so proceed needs only its null check and never
// calls an empty hook.
void setHook(Hook hook) { installed() = hook ? std::make_unique<Hook>(std::move(hook)) : nullptr; }

ssize_t pwrite(int fd, const void* bytes, std::size_t size, off_t at) {
  if (!proceed({Op::Write, fd, nullptr, nullptr, at, size})) return -1;
  return ::pwrite(fd, bytes, size, at);
}

int fsync(int fd) {
  if (!proceed({Op::Sync, fd})) return -1;
  return ::fsync(fd);
}

int fdatasync(int fd) {
  if (!proceed({Op::Sync, fd})) return -1;
  return ::fdatasync(fd);
}

int rename(const char* from, const char* to) {
  if (!proceed({Op::Rename, -1, to, from})) return -1;
  return ::rename(from, to);
}

int link(const char* from, const char* to) {
  // Reported as a rename, with the new name first as the step's path, so a hook that fails renames
  // also stops tables published by link.
  if (!proceed({Op::Rename, -1, to, from})) return -1;
  return ::link(from, to);
}

int create(const char* path, int flags, mode_t mode) {
  if (!proceed({Op::Create, -1, path})) return -1;
  return ::open(path, flags | O_CREAT, mode);
}

}  // namespace engine::fileio
