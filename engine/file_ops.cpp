#include <cerrno>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "engine/byte_locks.h"
#include "engine/dbf_format.h"
#include "engine/engine_errors.h"
#include "engine/file_system.h"
#include "engine/host_path.h"
#include "engine/new_file.h"
#include "engine/table_writer.h"
#include "engine/workspace.h"

namespace engine {
namespace {

// Every byte of `in` written to the new file from its start.
Status writeCopy(int in, NewFile& out) {
  std::vector<char> buffer(1 << 20);
  for (off_t at = 0;;) {
    std::size_t got = 0;
    if (int err = fileSystem().read(in, buffer.data(), buffer.size(), at, got); err != 0)
      return Status::failure(kGenRead, err, "read", "Read error");
    if (got == 0) return Status::success();
    if (Status s = out.write(std::string_view(buffer.data(), got), at); !s.ok()) return s;
    at += static_cast<off_t>(got);
  }
}

// The copy goes to a scratch file beside the target, is synced, and is then renamed over the
// target: whoever reads the target sees the old file or the whole copy, never part of one. The
// scratch file's marker is held while it is written, so that no station clears it away as
// abandoned (where the file system takes no lock, the check of the writer's process still
// keeps it); a file replaced keeps its access.
Status copyOnce(const std::string& from, const std::string& to) {
  const int in = fileSystem().open(from, O_RDONLY, 0);
  if (in < 0) return Status::failure(kGenOpen, -in, "open", "Open error");
  NewFile out;
  Status status = out.beginReplacing(to);
  if (status.ok()) status = writeCopy(in, out);
  ::close(in);
  if (status.ok()) status = out.putInPlace(NewFile::Placement::Replace);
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
  if (int like = fileSystem().open(to, O_RDONLY, 0); like >= 0) {
    if (int fd = fileSystem().open(from, O_RDONLY, 0); fd >= 0) {
      takeOwnershipOf(fd, like);
      ::close(fd);
    }
    ::close(like);
  }
  const int err = fileSystem().rename(from, to);
  if (err == 0) {
    syncFolderOf(to);
    return Status::success();
  }
  if (err != EXDEV) return Status::failure(kGenCreate, err, "rename", "Create error");
  Status status = copyOnce(from, to);
  if (status.ok()) fileSystem().remove(from);
  return status;
}

void eraseFile(const std::string& path) { fileSystem().remove(hostPath(path)); }

namespace {

enum class Names { First, All };

// The names in the pattern's folder that its last part matches: all of them, or the first found.
std::vector<std::string> matching(const std::string& pattern, Names wanted) {
  const std::string host = hostPath(pattern);
  const std::size_t slash = host.rfind('/');
  const std::string last = slash == std::string::npos ? host : host.substr(slash + 1);
  std::vector<std::string> names, matched;
  fileSystem().list(folderOf(host), names);
  for (std::string& name : names) {
    if (!matches(last, name.c_str())) continue;
    matched.push_back(std::move(name));
    if (wanted == Names::First) break;
  }
  return matched;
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
