// A file system that fails or stops chosen steps, over another one (the operating system's):
// before each call it asks a hook whether the step goes ahead, fails with an errno, or ends the
// process there (a crash at that step). Tests install it to show what the program answers to a
// full disk, an I/O error, a refused lock or a crash at any step.
#pragma once

#include <functional>

#include "engine/file_system.h"

namespace engine::faults {

enum class Op {
  Open,    // an existing file opened (open without O_CREAT), folders too
  Create,  // open with O_CREAT
  Read,
  Write,
  Sync,
  Rename,  // a file takes a new name: rename, or link (a rename that never replaces)
  Remove,
  Lock,    // a lock taken, waited for or looked at (not a release)
  List,
};

// Whether the step changes what the disk holds: the steps a crash is placed before.
inline bool changesDisk(Op op) {
  return op == Op::Create || op == Op::Write || op == Op::Sync || op == Op::Rename || op == Op::Remove;
}

// One step about to be taken.
struct Step {
  Op op;
  int fd = -1;                 // the open file; -1 for a step that names its file by path
  const char* path = nullptr;  // the file opened, created, removed or listed; a rename's new name
  const char* from = nullptr;  // a rename's old name
  off_t at = 0;                // the offset of a read or write; a lock's first byte
  std::size_t size = 0;        // the bytes of a read or write
  LockMode lockMode = LockMode::Try;
  bool replaces = true;  // a rename (replaces what the new name names) or a link (never does)
};

enum class Fault { Proceed, Fail, Crash };

struct Answer {
  Fault fault = Fault::Proceed;
  int err = 0;  // the errno of a failure
};

using Hook = std::function<Answer(const Step&)>;

// The exit code of a process stopped by Fault::Crash.
inline constexpr int kCrashExit = 77;

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(Hook hook, FileSystem& base = posixFileSystem())
      : hook_(std::move(hook)), base_(base) {}

  int open(const std::string& path, int flags, mode_t mode) override;
  int read(int fd, char* out, std::size_t size, off_t at, std::size_t& got) override;
  int write(int fd, const char* bytes, std::size_t size, off_t at) override;
  int sync(int fd, SyncScope scope) override;
  int rename(const std::string& from, const std::string& to) override;
  int link(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int lock(int fd, ByteSpan span, LockKind kind, LockMode mode, ByteSpan* holder) override;
  void unlock(int fd, ByteSpan span) override { base_.unlock(fd, span); }
  int list(const std::string& folder, std::vector<std::string>& names) override;

 private:
  // 0 when the step may go ahead, else the errno to fail it with; ends the process on Crash.
  int ask(const Step& step);

  Hook hook_;
  FileSystem& base_;
};

// Installs a FaultyFileSystem over the operating system's with the hook as the program's file
// system; an empty hook puts the operating system's back.
void inject(Hook hook);

// While in scope, the hook's faults over the file system in place before (which may fail or stop
// steps of its own: a step this hook lets through goes on to it); that one is back at the end.
class ScopedFaults {
 public:
  explicit ScopedFaults(Hook hook) : below_(fileSystem()), faulty_(std::move(hook), below_) { setFileSystem(&faulty_); }
  ~ScopedFaults() { setFileSystem(&below_); }
  ScopedFaults(const ScopedFaults&) = delete;
  ScopedFaults& operator=(const ScopedFaults&) = delete;

 private:
  FileSystem& below_;
  FaultyFileSystem faulty_;
};

}  // namespace engine::faults
