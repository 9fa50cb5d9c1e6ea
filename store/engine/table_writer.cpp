#include "store/engine/table_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "core/clock.h"
#include "store/engine/dbf_format.h"

namespace engine {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

Status writeAll(int fd, const char* p, std::size_t n, off_t at) {
  while (n > 0) {
    ssize_t w = pwrite(fd, p, n, at);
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
  fsync(fd);
  ::close(fd);
}

TableWriter::~TableWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!scratchPath_.empty()) ::unlink(scratchPath_.c_str());
}

Status TableWriter::begin(const std::string& finalPath, const std::vector<FieldSpec>& fields) {
  finalPath_ = finalPath;
  fields_ = fields;
  recordLength_ = 1;
  for (const auto& f : fields) recordLength_ += f.width;
  for (int attempt = 0; fd_ < 0; ++attempt) {
    scratchPath_ = finalPath + ".~" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd_ = ::open(scratchPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
      int err = errno;
      scratchPath_.clear();
      return Status::failure(kGenCreate, err, "create", "Create error");
    }
  }
  buffer_.reserve(kBufferBytes);
  return Status::success();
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

Status TableWriter::finish(bool replace, bool* existed, int* keepFd) {
  buffer_.push_back(kEndOfFile);
  if (Status s = flushBuffer(); !s.ok()) return s;
  std::string header = buildHeader(fields_, count_, core::clock().today());
  if (Status s = writeAll(fd_, header.data(), header.size(), 0); !s.ok()) return s;
  if (fsync(fd_) != 0) return Status::failure(kGenWrite, errno, "fsync", "Write error");
  if (replace) {
    if (::rename(scratchPath_.c_str(), finalPath_.c_str()) != 0)
      return Status::failure(kGenCreate, errno, "rename", "Create error");
  } else {
    if (::link(scratchPath_.c_str(), finalPath_.c_str()) != 0) {
      if (errno != EEXIST) return Status::failure(kGenCreate, errno, "create", "Create error");
      if (existed) *existed = true;
    }
    ::unlink(scratchPath_.c_str());
  }
  scratchPath_.clear();
  syncFolderOf(finalPath_);
  if (keepFd) {
    *keepFd = fd_;
    fd_ = -1;
  }
  return Status::success();
}

}  // namespace engine
