#include "engine/new_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/engine_errors.h"
#include "engine/file_system.h"

namespace engine {
namespace {

Status createFailure(int err, const char* operation) { return Status::failure(kGenCreate, err, operation, "Create error"); }
Status writeFailure(int err, const char* operation) { return Status::failure(kGenWrite, err, operation, "Write error"); }

// Errors of a file system that makes no hard links (FAT, some network shares).
bool noLinksHere(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK; }

bool namesSomething(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool processRunsHere(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!scratch_.empty()) fileSystem().remove(scratch_);
}

Status NewFile::begin(const std::string& name, const NewFileOptions& options) {
  name_ = name;
  for (int attempt = 0; fd_ < 0; ++attempt) {
    scratch_ = name + kScratchMark + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = fileSystem().open(scratch_, O_RDWR | O_CREAT | O_EXCL, options.mode);
    if (fd >= 0) {
      fd_ = fd;
    } else if (-fd != EEXIST || attempt > 100) {
      scratch_.clear();
      return createFailure(-fd, "create");
    }
  }
  const int err = locks::tryLock(fd_, options.heldByte, locks::Kind::Write);
  if (err != 0 && options.lockRequired) return createFailure(err, "lock");
  if (options.likeFd >= 0) takeOwnershipOf(fd_, options.likeFd);
  return Status::success();
}

Status NewFile::write(std::string_view bytes, off_t at) {
  if (int err = fileSystem().write(fd_, bytes.data(), bytes.size(), at); err != 0) return writeFailure(err, "write");
  return Status::success();
}

Status NewFile::putInPlace(Placement placement, bool* existed) {
  if (int err = fileSystem().sync(fd_, SyncScope::All); err != 0) return writeFailure(err, "fsync");
  if (placement == Placement::Replace) {
    if (int err = fileSystem().rename(scratch_, name_); err != 0) return createFailure(err, "rename");
    scratch_.clear();
    return placed(name_);
  }
  bool taken = false;
  if (Status s = placeUnlessTaken(name_, taken); !s.ok()) return s;
  if (existed) *existed = taken;
  if (!taken) return placed(name_);
  fileSystem().remove(scratch_);  // not needed: the file named so stays
  scratch_.clear();
  return Status::success();
}

Status NewFile::putAtFreeName(const std::function<std::string(int)>& nameFor, int first, int& used) {
  if (int err = fileSystem().sync(fd_, SyncScope::All); err != 0) return writeFailure(err, "fsync");
  for (used = first;; ++used) {
    const std::string name = nameFor(used);
    bool taken = false;
    if (Status s = placeUnlessTaken(name, taken); !s.ok()) return s;
    if (!taken) return placed(name);
  }
}

Status NewFile::placeUnlessTaken(const std::string& name, bool& taken) {
  int err = fileSystem().link(scratch_, name);
  taken = err == EEXIST;
  if (err == 0 || taken) return Status::success();
  if (!noLinksHere(err)) return createFailure(err, "link");
  taken = namesSomething(name);
  if (!taken && (err = fileSystem().rename(scratch_, name)) != 0) return createFailure(err, "rename");
  if (!taken) scratch_.clear();
  return Status::success();
}

// The new file has its name: the scratch name goes (after a link) and the folder is synced.
Status NewFile::placed(const std::string& name) {
  if (!scratch_.empty()) fileSystem().remove(scratch_);
  scratch_.clear();
  syncFolderOf(name);
  return Status::success();
}

int NewFile::releaseFd() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Status NewFile::beginReplacing(const std::string& name) {
  const std::string target = replacedFile(name);
  NewFileOptions options;
  options.likeFd = fileSystem().open(target, O_RDONLY, 0);
  options.lockRequired = false;
  Status s = begin(target, options);
  if (options.likeFd >= 0) ::close(options.likeFd);
  return s;
}

Status replaceWith(const std::string& name, std::string_view bytes) {
  NewFile file;
  Status s = file.beginReplacing(name);
  if (s.ok()) s = file.write(bytes, 0);
  if (s.ok()) s = file.putInPlace(NewFile::Placement::Replace);
  return s;
}

std::string replacedFile(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The new file gets the mode, owner and group of the one it replaces, so that stations running
// as other users of the shop keep their access. Changing the owner needs privileges a station
// may not have: then the file stays this user's, with the same mode.
void takeOwnershipOf(int fd, int likeFd) {
  struct stat st {};
  if (fstat(likeFd, &st) != 0) return;
  if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // neither owner nor group may be set by this user: the mode below still applies
  }
  fchmod(fd, st.st_mode & 07777);
}

std::vector<std::string> abandonedScratchOf(const std::string& name, off_t heldByte) {
  const std::string folder = folderOf(name);
  const std::size_t slash = name.rfind('/');
  const std::string prefix = name.substr(slash == std::string::npos ? 0 : slash + 1) + kScratchMark;
  std::vector<std::string> names, abandoned;
  fileSystem().list(folder, names);
  for (const std::string& entry : names) {
    if (!entry.starts_with(prefix)) continue;
    if (processRunsHere(std::atol(entry.c_str() + prefix.size()))) continue;
    const std::string scratch = folder + "/" + entry;
    const int fd = fileSystem().open(scratch, O_RDWR, 0);
    if (fd < 0) continue;
    // A writer on another machine of the network holds the byte: leave its file alone.
    if (locks::tryLock(fd, heldByte, locks::Kind::Write) == 0) abandoned.push_back(scratch);
    ::close(fd);
  }
  return abandoned;
}

}  // namespace engine
