#include "store/engine/table_writer.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/clock.h"
#include "store/engine/byte_locks.h"
#include "store/engine/dbf_format.h"
#include "store/engine/file_io.h"
#include "store/engine/host_path.h"

namespace engine {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

Status writeAll(int fd, const char* p, std::size_t n, off_t at) {
  while (n > 0) {
    ssize_t w = fileio::pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return Status::failure(kGenWrite, w < 0 ? errno : ENOSPC, "write", "Write error");
    p += w;
    n -= static_cast<std::size_t>(w);
    at += w;
  }
  return Status::success();
}

}  // namespace

void syncFolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fileio::fsync(fd);
  ::close(fd);
}

TableWriter::~TableWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!scratchPath_.empty()) ::unlink(scratchPath_.c_str());
}

// The file a replacement must take the place of: the target of a symbolic link, so the link
// stays a link; the path itself when it names no file yet.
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

Status TableWriter::begin(const std::string& finalPath, const std::vector<FieldSpec>& fields, int likeFd) {
  finalPath_ = likeFd >= 0 ? replacedFile(finalPath) : finalPath;
  fields_ = fields;
  recordLength_ = 1;
  for (const auto& f : fields) recordLength_ += f.width;
  for (int attempt = 0; fd_ < 0; ++attempt) {
    scratchPath_ = finalPath_ + kScratchMark + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd_ = fileio::create(scratchPath_.c_str(), O_RDWR | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
      int err = errno;
      scratchPath_.clear();
      return Status::failure(kGenCreate, err, "create", "Create error");
    }
  }
  // The open marker held from the start says the scratch file is being written (see
  // removeAbandonedScratch), and, for a replacement, that the new table is taken.
  if (int err = locks::tryLock(fd_, locks::kOpenMarker, locks::Kind::Write); err != 0)
    return Status::failure(kGenCreate, err, "lock", "Create error");
  if (likeFd >= 0) takeOwnershipOf(fd_, likeFd);
  buffer_.reserve(kBufferBytes);
  return Status::success();
}

std::vector<std::string> abandonedScratch(const std::string& tablePath) {
  const std::string file = replacedFile(tableHostPath(tablePath));
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
  const std::string prefix = file.substr(slash + 1) + kScratchMark;
  std::vector<std::string> abandoned;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return abandoned;
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    const long pid = std::atol(e->d_name + prefix.size());
    if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;  // still running here
    const std::string scratch = folder + "/" + e->d_name;
    const int fd = ::open(scratch.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    // A writer on another machine of the network holds the marker: leave its file alone.
    if (locks::tryLock(fd, locks::kOpenMarker, locks::Kind::Write) == 0) abandoned.push_back(scratch);
    ::close(fd);
  }
  closedir(dir);
  return abandoned;
}

void removeAbandonedScratch(const std::string& tablePath) {
  for (const std::string& scratch : abandonedScratch(tablePath)) ::unlink(scratch.c_str());
}

Status TableWriter::add(const char* record) {
  buffer_.append(record, static_cast<std::size_t>(recordLength_));
  ++count_;
  if (buffer_.size() >= kBufferBytes) return flushBuffer();
  return Status::success();
}

Status TableWriter::flushBuffer() {
  const off_t at = static_cast<off_t>(buildHeader(fields_, 0, {}).size() + written_);
  Status s = writeAll(fd_, buffer_.data(), buffer_.size(), at);
  written_ += buffer_.size();
  buffer_.clear();
  return s;
}

Status TableWriter::finish(OnExisting onExisting) {
  buffer_.push_back(kEndOfFile);
  if (Status s = flushBuffer(); !s.ok()) return s;
  std::string header = buildHeader(fields_, count_, core::clock().today());
  if (Status s = writeAll(fd_, header.data(), header.size(), 0); !s.ok()) return s;
  if (fileio::fsync(fd_) != 0) return Status::failure(kGenWrite, errno, "fsync", "Write error");
  if (onExisting == OnExisting::Replace) {
    if (fileio::rename(scratchPath_.c_str(), finalPath_.c_str()) != 0)
      return Status::failure(kGenCreate, errno, "rename", "Create error");
  } else {
    if (fileio::link(scratchPath_.c_str(), finalPath_.c_str()) != 0) {
      if (errno != EEXIST) return Status::failure(kGenCreate, errno, "create", "Create error");
      keptExisting_ = true;
    }
    ::unlink(scratchPath_.c_str());
  }
  scratchPath_.clear();
  syncFolderOf(finalPath_);
  return Status::success();
}

int TableWriter::releaseFd() { return std::exchange(fd_, -1); }

}  // namespace engine
