#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "store/engine/dbf_format.h"
#include "store/engine/engine_errors.h"
#include "store/engine/file_io.h"
#include "store/engine/host_path.h"
#include "store/engine/table_writer.h"
#include "store/engine/workspace.h"

namespace engine {
namespace {

Status copyOnce(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Status::failure(kGenOpen, errno, "open", "Open error");
  int out = fileio::create(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return Status::failure(kGenCreate, err, "create", "Create error");
  }
  std::vector<char> buffer(1 << 20);
  Status status;
  off_t at = 0;
  while (status.ok()) {
    ssize_t r = ::read(in, buffer.data(), buffer.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) status = Status::failure(kGenRead, errno, "read", "Read error");
    if (r <= 0) break;
    for (ssize_t done = 0; done < r && status.ok();) {
      ssize_t w = fileio::pwrite(out, buffer.data() + done, static_cast<std::size_t>(r - done), at);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) status = Status::failure(kGenWrite, w < 0 ? errno : ENOSPC, "write", "Write error");
      else {
        done += w;
        at += w;
      }
    }
  }
  if (status.ok() && fileio::fsync(out) != 0) status = Status::failure(kGenWrite, errno, "fsync", "Write error");
  ::close(in);
  if (::close(out) != 0 && status.ok()) status = Status::failure(kGenWrite, errno, "close", "Write error");
  return status;
}

// The file a copy replaces: the target of a symbolic link, so the link stays a link.
std::string replacedTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The copy is written beside the target and moved over it once synced, so that a crash or a
// full disk never leaves a part-copied target (a table copied over another stays whole).
// Every failure of a copy is a copy error, whatever step failed.
Status copyBytes(const std::string& from, const std::string& to) {
  const std::string target = replacedTarget(to);
  const std::string scratch = target + kScratchMark + std::to_string(getpid()) + "-copy";
  Status status = copyOnce(from, scratch);
  if (status.ok() && fileio::rename(scratch.c_str(), target.c_str()) != 0)
    status = Status::failure(kGenCopy, errno, "rename", "Write error");
  if (status.ok()) syncFolderOf(target);
  else ::unlink(scratch.c_str());
  if (!status.ok()) status.genCode = kGenCopy;
  return status;
}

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
    bool existed = false;
    Status s = writer.begin(host, fields);
    if (s.ok()) s = writer.finish(false, &existed);
    if (s.ok()) return !existed;
    if (!retryAfter(s, host)) return false;
  }
}

void copyFile(const std::string& source, const std::string& target) {
  const std::string from = hostPath(source);
  const std::string to = hostPath(target);
  while (retryAfter(copyBytes(from, to), from)) {
  }
}

void eraseFile(const std::string& path) { ::unlink(hostPath(path).c_str()); }

bool fileExists(const std::string& pathOrPattern) {
  const std::string host = hostPath(pathOrPattern);
  const std::size_t slash = host.rfind('/');
  const std::string last = slash == std::string::npos ? host : host.substr(slash + 1);
  if (!hasWildcard(last)) {
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0;
  }
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if ((found = matches(last, e->d_name))) break;
  }
  closedir(dir);
  return found;
}

}  // namespace engine
