#include "store/table_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "engine/byte_locks.h"
#include "engine/engine_errors.h"
#include "engine/error_hook.h"
#include "engine/file_system.h"
#include "engine/host_path.h"
#include "engine/new_file.h"
#include "engine/workspace.h"
#include "store/catalogue.h"

namespace store {
namespace {

using engine::Status;

constexpr std::string_view kFirstLine = "estoque-restauracao 1";
constexpr std::string_view kForward = "avancar";
constexpr std::string_view kBack = "desfazer";
constexpr std::string_view kLastLine = "fim";
// The byte of the journal its writer holds for as long as the replacement runs.
constexpr off_t kWriterByte = 0;

Status failure(int genCode, int err, const char* operation) {
  return Status::failure(genCode, err, operation, genCode == engine::kGenWrite ? "Write error" : "Create error");
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

struct JournalText {
  std::string direction;
  std::string tag;
  std::vector<std::string> tables;
};

std::string textOf(const JournalText& j) {
  std::string text = std::string(kFirstLine) + "\n" + j.direction + "\nmarca " + j.tag + "\n";
  for (const std::string& t : j.tables) text += "tabela " + t + "\n";
  return text + std::string(kLastLine) + "\n";
}

// The journal's contents; false when it is not a whole replacement journal.
bool parse(const std::string& text, JournalText& out) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return false;
  if (!std::getline(in, out.direction) || (out.direction != kForward && out.direction != kBack)) return false;
  if (!std::getline(in, line) || !line.starts_with("marca ")) return false;
  out.tag = line.substr(6);
  while (std::getline(in, line)) {
    if (line == kLastLine) return !out.tag.empty() && !out.tables.empty();
    if (!line.starts_with("tabela ")) return false;
    out.tables.push_back(line.substr(7));
  }
  return false;
}

// The journal of this process's replacement: always whole on disk (written beside, synced and
// renamed into place), its writer byte locked on the file in place.
class HeldJournal {
 public:
  ~HeldJournal() {
    if (fd_ >= 0) ::close(fd_);
  }
  Status put(const JournalText& j) {
    engine::NewFile made;
    engine::NewFileOptions options;
    options.heldByte = kWriterByte;
    Status s = made.begin(replacementJournalPath(), options);
    if (s.ok()) s = made.write(textOf(j), 0);
    if (s.ok()) s = made.putInPlace(engine::NewFile::Placement::Replace);
    if (!s.ok()) return s;
    if (fd_ >= 0) ::close(fd_);  // the journal it replaced: waiting stations look again
    fd_ = made.releaseFd();
    return s;
  }
  void remove() {
    const std::string path = replacementJournalPath();
    engine::fileSystem().remove(path);
    engine::syncFolderOf(path);
  }

 private:
  int fd_ = -1;
};

void syncFoldersOf(const std::vector<std::string>& tables) {
  for (const std::string& t : tables) engine::syncFolderOf(engine::replacedFile(t));
}

void removeKept(const std::vector<std::string>& tables, const std::string& tag) {
  for (const std::string& t : tables) engine::fileSystem().remove(keptFileOf(engine::replacedFile(t), tag));
  syncFoldersOf(tables);
}

// A synced copy of the table where the file system makes no hard links, with its access.
Status copyOf(const std::string& file, const std::string& kept) {
  engine::ErrorCapture capture;
  engine::copyFile(file, kept);
  if (capture.failed()) return Status::failure(capture.first().genCode, capture.first().osCode, "copy", "Copy error");
  const int from = engine::fileSystem().open(file, O_RDONLY, 0);
  const int to = engine::fileSystem().open(kept, O_RDONLY, 0);
  if (from >= 0 && to >= 0) engine::takeOwnershipOf(to, from);
  if (from >= 0) ::close(from);
  if (to >= 0) ::close(to);
  return Status::success();
}

// The old contents of every table kept beside it until the replacement ends.
Status keepOld(const std::vector<std::string>& tables, const std::string& tag) {
  for (const std::string& t : tables) {
    const std::string file = engine::replacedFile(t);
    const std::string kept = keptFileOf(file, tag);
    engine::fileSystem().remove(kept);
    if (engine::fileSystem().link(file, kept) == 0) continue;
    if (Status s = copyOf(file, kept); !s.ok()) return s;
  }
  syncFoldersOf(tables);
  return Status::success();
}

// Forward: every fresh file still beside its table is renamed over it.
Status moveFreshIn(const std::vector<std::string>& tables, const std::string& tag) {
  for (const std::string& t : tables) {
    const std::string file = engine::replacedFile(t);
    const std::string fresh = freshFileOf(file, tag);
    if (!exists(fresh)) continue;  // already in place
    if (int err = engine::fileSystem().rename(fresh, file); err != 0) return failure(engine::kGenCreate, err, "rename");
  }
  syncFoldersOf(tables);
  return Status::success();
}

// Back: every kept file still beside its table is renamed over it, the fresh files go.
Status moveKeptBack(const std::vector<std::string>& tables, const std::string& tag) {
  for (const std::string& t : tables) {
    const std::string file = engine::replacedFile(t);
    const std::string kept = keptFileOf(file, tag);
    if (int err = exists(kept) ? engine::fileSystem().rename(kept, file) : 0; err != 0)
      return failure(engine::kGenCreate, err, "rename");
    // A link to a table never replaced names the table's own file, and rename leaves both names.
    engine::fileSystem().remove(kept);
    engine::fileSystem().remove(freshFileOf(file, tag));
  }
  syncFoldersOf(tables);
  return Status::success();
}

// The replacement carried on in the journal's direction to its end; the journal then goes.
Status complete(const JournalText& j, HeldJournal* held) {
  if (j.direction == kForward) {
    if (Status s = moveFreshIn(j.tables, j.tag); !s.ok()) return s;
    removeKept(j.tables, j.tag);
  } else if (Status s = moveKeptBack(j.tables, j.tag); !s.ok()) {
    return s;
  }
  if (held) {
    held->remove();
  } else {
    engine::fileSystem().remove(replacementJournalPath());
    engine::syncFolderOf(replacementJournalPath());
  }
  return Status::success();
}

// The left journal, once its writer is gone: carried on. False when there was none to finish.
bool finishLeft(const std::string& path) {
  const int fd = engine::fileSystem().open(path, O_RDWR, 0);
  if (fd < 0) return false;
  // A live replacement holds this byte until its journal is gone, or replaced by one that
  // turns it back: then the file named now is looked at again.
  const bool locked = engine::locks::waitLock(fd, kWriterByte, engine::locks::Kind::Write) == 0;
  if (!locked || !engine::stillNamed(fd, path)) {
    ::close(fd);
    return locked;
  }
  JournalText j;
  std::string text;
  if (!engine::readAllOrRaise(fd, path, text)) {
    ::close(fd);
    return false;  // unread: it stays for the next attempt
  }
  if (!parse(text, j)) {
    engine::ErrorInfo e;
    e.genCode = engine::kGenCorruption;
    e.subCode = 1000 + engine::kGenCorruption;
    e.description = "Corruption detected: restore journal";
    e.fileName = path;
    e.operation = "RESTORE";
    e.canDefault = true;
    engine::raiseError(e);
    ::close(fd);
    return false;
  }
  Status s;
  while (!(s = complete(j, nullptr)).ok() && engine::retryAfter(s, path)) {
  }
  ::close(fd);
  return false;
}

}  // namespace

std::string replacementJournalPath() {
  const std::string saida = engine::hostPath(tableDef(kSaida).path);
  const std::size_t slash = saida.rfind('/');
  return (slash == std::string::npos ? std::string() : saida.substr(0, slash + 1)) + "restauracao.jnl";
}

std::string freshFileOf(const std::string& tableFile, const std::string& tag) {
  return tableFile + engine::kScratchMark + tag + "-novo";
}

std::string keptFileOf(const std::string& tableFile, const std::string& tag) {
  return tableFile + engine::kScratchMark + tag + "-anterior";
}

ReplaceResult replaceTables(const std::vector<std::string>& tables, const std::string& tag) {
  if (Status s = keepOld(tables, tag); !s.ok()) {
    removeKept(tables, tag);
    return {Replaced::None, s};
  }
  HeldJournal held;
  JournalText j{std::string(kForward), tag, tables};
  if (Status s = held.put(j); !s.ok()) {
    removeKept(tables, tag);
    return {Replaced::None, s};
  }
  const Status forward = complete(j, &held);
  if (forward.ok()) return {Replaced::All, forward};
  // Back to the old tables; the journal says so first, so a crash from now on goes back too.
  j.direction = kBack;
  if (!held.put(j).ok()) return {Replaced::Unfinished, forward};  // the next attempt goes forward
  if (!complete(j, &held).ok()) return {Replaced::Unfinished, forward};
  return {Replaced::None, forward};
}

void finishTableReplacement() {
  const std::string path = replacementJournalPath();
  while (finishLeft(path)) {
  }
  engine::removeAbandonedScratch(path);
}

}  // namespace store
