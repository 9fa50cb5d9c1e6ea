#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "store/engine/byte_locks.h"
#include "store/engine/dbf_format.h"
#include "store/engine/engine_errors.h"
#include "store/engine/file_io.h"
#include "store/engine/host_path.h"
#include "store/engine/table_writer.h"
#include "store/engine/workspace.h"

namespace engine {
namespace {

Status writeCopy(int in, int out) {
  std::vector<char> buffer(1 << 20);
  off_t at = 0;
  for (;;) {
    ssize_t r = ::read(in, buffer.data(), buffer.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Status::failure(kGenRead, errno, "read", "Read error");
    if (r == 0) break;
    for (ssize_t done = 0; done < r;) {
      ssize_t w = fileio::pwrite(out, buffer.data() + done, static_cast<std::size_t>(r - done), at);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return Status::failure(kGenWrite, w < 0 ? errno : ENOSPC, "write", "Write error");
      done += w;
      at += w;
    }
  }
  if (fileio::fsync(out) != 0) return Status::failure(kGenWrite, errno, "fsync", "Write error");
  return Status::success();
}

// The copy goes to a scratch file beside the target, is synced, and is then renamed over the
// target: whoever reads the target sees the old file or the whole copy, never part of one.
Status copyOnce(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Status::failure(kGenOpen, errno, "open", "Open error");
  const std::string scratch = to + kScratchMark + std::to_string(getpid()) + "-copy";
  int out = fileio::create(scratch.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return Status::failure(kGenCreate, err, "create", "Create error");
  }
  // Held while the copy is written, so that no station clears it away as abandoned (where the
  // file system takes no lock, the check of the writer's process still keeps it).
  if (locks::tryLock(out, locks::kOpenMarker, locks::Kind::Write) != 0) {
    // written unmarked
  }
  if (int like = ::open(to.c_str(), O_RDONLY | O_CLOEXEC); like >= 0) {  // a file replaced keeps its access
    takeOwnershipOf(out, like);
    ::close(like);
  }
  Status status = writeCopy(in, out);
  ::close(in);
  if (::close(out) != 0 && status.ok()) status = Status::failure(kGenWrite, errno, "close", "Write error");
  if (status.ok()) {
    if (fileio::rename(scratch.c_str(), to.c_str()) != 0) status = Status::failure(kGenCreate, errno, "rename", "Create error");
  }
  if (!status.ok()) {
    ::unlink(scratch.c_str());
    return status;
  }
  syncFolderOf(to);
  return status;
}

// Whether a copy failed on its source (else on its target).
bool failedOnSource(const Status& s) { return s.genCode == kGenOpen || s.genCode == kGenRead; }

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// DOS patterns: "*.*" matches every name, and "name.*" also matches "name".
bool matches(const std::string& pattern, const char* name) {
  if (fnmatch(pattern.c_str(), name, 0) == 0) return true;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
    return fnmatch(pattern.substr(0, pattern.size() - 2).c_str(), name, 0) == 0;
  return false;
}

}  // namespace

bool createTable(const std::string& path, const std::vector<FieldSpec>& fields) {
  const std::string host = tableHostPath(path);
  if (std::string problem = checkFields(fields); !problem.empty()) {
    raiseUsage(kGenCreate, "Create error: " + problem, host, "CREATE");
    return false;
  }
  while (true) {
    if (access(host.c_str(), F_OK) == 0) return false;
    TableWriter writer;
    Status s = writer.begin(host, fields);
    if (s.ok()) s = writer.finish(OnExisting::Keep);
    if (s.ok()) return !writer.keptExisting();
    if (!retryAfter(s, host)) return false;
  }
}

// Every failure of a copy is a copy error, whatever step failed, named by the file it failed on.
void copyFile(const std::string& source, const std::string& target) {
  for (;;) {
    Status status = tryCopyFile(source, target);
    if (status.ok()) return;
    const std::string failedFile = hostPath(failedOnSource(status) ? source : target);
    status.genCode = kGenCopy;
    if (!retryAfter(status, failedFile)) return;
  }
}

// A target that is a symbolic link keeps its link: the file it points at is replaced.
Status tryCopyFile(const std::string& source, const std::string& target) {
  return copyOnce(hostPath(source), replacedFile(hostPath(target)));
}

Status replaceFile(const std::string& source, const std::string& target) {
  const std::string from = hostPath(source);
  const std::string to = replacedFile(hostPath(target));  // a symbolic link stays a link
  if (int like = ::open(to.c_str(), O_RDONLY | O_CLOEXEC); like >= 0) {
    if (int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      takeOwnershipOf(fd, like);
      ::close(fd);
    }
    ::close(like);
  }
  if (fileio::rename(from.c_str(), to.c_str()) == 0) {
    syncFolderOf(to);
    return Status::success();
  }
  if (errno != EXDEV) return Status::failure(kGenCreate, errno, "rename", "Create error");
  Status status = copyOnce(from, to);
  if (status.ok()) ::unlink(from.c_str());
  return status;
}

void eraseFile(const std::string& path) { ::unlink(hostPath(path).c_str()); }

namespace {

enum class Names { First, All };

// The names in the pattern's folder that its last part matches: all of them, or the first found.
std::vector<std::string> matching(const std::string& pattern, Names wanted) {
  const std::string host = hostPath(pattern);
  const std::size_t slash = host.rfind('/');
  const std::string last = slash == std::string::npos ? host : host.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!matches(last, e->d_name)) continue;
    names.emplace_back(e->d_name);
    if (wanted == Names::First) break;
  }
  closedir(dir);
  return names;
}

}  // namespace

bool fileExists(const std::string& pathOrPattern) {
  const std::string host = hostPath(pathOrPattern);
  if (!hasWildcard(host.substr(host.rfind('/') + 1))) {
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0;
  }
  return !matching(pathOrPattern, Names::First).empty();
}

std::vector<std::string> matchingFiles(const std::string& pattern) { return matching(pattern, Names::All); }

}  // namespace engine
