// The one place where the engine's bytes reach the operating system: writes, syncs, renames
// and the creation of new files. A test may install a hook consulted before each of these
// steps, to make it fail with an errno or to end the process there (a crash at that step).
// With no hook installed each call is the system call itself behind one null check.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace engine::fileio {

enum class Op { Write, Sync, Rename, Create };

// One step about to be taken: the open file (fd, -1 for a rename or a creation), the path a
// rename or creation names (the new name of a rename), and the bytes of a write.
struct Step {
  Op op;
  int fd = -1;
  const char* path = nullptr;
  const char* from = nullptr;  // the old name of a rename
  off_t at = 0;
  std::size_t size = 0;
};

enum class Fault { Proceed, Fail, Crash };

struct Answer {
  Fault fault = Fault::Proceed;
  int err = 0;  // the errno of a failure
};

using Hook = std::function<Answer(const Step&)>;

// The exit code of a process stopped by Fault::Crash.
inline constexpr int kCrashExit = 77;

// Installs the hook; an empty function removes it.
void setHook(Hook hook);

ssize_t pwrite(int fd, const void* bytes, std::size_t size, off_t at);
int fsync(int fd);
int fdatasync(int fd);
int rename(const char* from, const char* to);
int link(const char* from, const char* to);  // a rename that never replaces
int create(const char* path, int flags, mode_t mode);  // open with O_CREAT

}  // namespace engine::fileio
