/*
 * Puts a hook in front of another file system: each operation here describes itself as a Step,
 * passes it to ask, and reaches the base only when ask returns 0. A failed or crashed step
 * therefore leaves the base untouched. inject swaps such an object in as the program's file
 * system.
 */
#include "testing/faulty_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace engine::faults {

// A Fail answer needs a nonzero err, since 0 means "go ahead" to the callers. _exit runs no
// destructors or stream flushes, so nothing is tidied up after the crash point.
int FaultyFileSystem::ask(const Step& step) {
  if (!hook_) return 0;
  const Answer answer = hook_(step);
  if (answer.fault == Fault::Crash) _exit(kCrashExit);
  return answer.fault == Fault::Fail ? answer.err : 0;
}

int FaultyFileSystem::open(const std::string& path, int flags, mode_t mode) {
  // Errors come back negated because a result from 0 up is a descriptor: a hook's ENOSPC (28 on
  // Linux) returns -28.
  if (int err = ask({(flags & O_CREAT) ? Op::Create : Op::Open, -1, path.c_str()}); err != 0) return -err;
  return base_.open(path, flags, mode);
}

int FaultyFileSystem::read(int fd, char* out, std::size_t size, off_t at, std::size_t& got) {
  got = 0;
  if (int err = ask({Op::Read, fd, nullptr, nullptr, at, size}); err != 0) return err;
  return base_.read(fd, out, size, at, got);
}

int FaultyFileSystem::write(int fd, const char* bytes, std::size_t size, off_t at) {
  if (int err = ask({Op::Write, fd, nullptr, nullptr, at, size}); err != 0) return err;
  return base_.write(fd, bytes, size, at);
}

int FaultyFileSystem::sync(int fd, SyncScope scope) {
  if (int err = ask({Op::Sync, fd}); err != 0) return err;
  return base_.sync(fd, scope);
}

int FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (int err = ask({Op::Rename, -1, to.c_str(), from.c_str()}); err != 0) return err;
  return base_.rename(from, to);
}

int FaultyFileSystem::link(const std::string& from, const std::string& to) {
  Step step{Op::Rename, -1, to.c_str(), from.c_str()};
  // The hook sees a link as Op::Rename; only this flag tells the two apart.
  step.replaces = false;
  if (int err = ask(step); err != 0) return err;
  return base_.link(from, to);
}

int FaultyFileSystem::remove(const std::string& path) {
  if (int err = ask({Op::Remove, -1, path.c_str()}); err != 0) return err;
  return base_.remove(path);
}

int FaultyFileSystem::lock(int fd, ByteSpan span, LockKind kind, LockMode mode, ByteSpan* holder) {
  if (int err = ask({Op::Lock, fd, nullptr, nullptr, span.start, static_cast<std::size_t>(span.length), mode}); err != 0)
    return err;
  return base_.lock(fd, span, kind, mode, holder);
}

int FaultyFileSystem::list(const std::string& folder, std::vector<std::string>& names) {
  // Cleared before asking, so an injected failure leaves no stale names.
  names.clear();
  if (int err = ask({Op::List, -1, folder.c_str()}); err != 0) return err;
  return base_.list(folder, names);
}

void inject(Hook hook) {
  static std::unique_ptr<FaultyFileSystem> installed;
  // Uninstalls the old object before the next line destroys it, so the program's file system never
  // dangles.
  setFileSystem(nullptr);
  installed = hook ? std::make_unique<FaultyFileSystem>(std::move(hook)) : nullptr;
  setFileSystem(installed.get());
}

}  // namespace engine::faults
