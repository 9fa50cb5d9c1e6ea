#include "store/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>

#include "store/catalogue.h"
#include "store/engine/byte_locks.h"
#include "store/engine/dbf_format.h"
#include "store/engine/table_writer.h"
#include "store/locks.h"

namespace store {
namespace {

constexpr std::string_view kPrefix = "lanc-";
constexpr std::string_view kDone = ".jnl";
constexpr std::string_view kWriting = ".tmp";
constexpr std::string_view kFirstLine = "estoque-lancamento 1";
constexpr std::string_view kLastLine = "fim";
// The byte of a journal file locked by the station that wrote it, for as long as it stands.
constexpr off_t kOwnerByte = 0;

std::function<void(const std::string&)>& stepHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void step(const std::string& name) {
  if (stepHook()) stepHook()(name);
}

// Journals stand beside the tables they speak of.
std::string folder() {
  std::string p = hostPath(tableDef(kSaida).path);
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string unhex(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  return out;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A journal file that no running station holds: its writer is gone. A journal being written
// (".tmp") by a process that still runs here is left to it.
struct Unowned {
  std::string path;
  int fd;  // holds the owner byte, so no other station finishes it at the same time
};

std::vector<Unowned> unownedJournals() {
  std::vector<Unowned> found;
  const std::string dir = folder();
  DIR* d = opendir(dir.c_str());
  if (!d) return found;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name.substr(0, kPrefix.size()) != kPrefix || !(endsWith(name, kDone) || endsWith(name, kWriting))) continue;
    if (endsWith(name, kWriting)) {
      const long pid = std::atol(e->d_name + kPrefix.size());
      if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
    }
    const std::string path = dir + "/" + e->d_name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);  // a write lock needs a writable file
    if (fd < 0) continue;
    if (engine::locks::tryLock(fd, kOwnerByte, engine::locks::Kind::Write) == 0) {
      found.push_back({path, fd});
    } else {
      ::close(fd);
    }
  }
  closedir(d);
  return found;
}

struct Entry {
  int area = 0;
  long recno = 0;
  std::string field, before, after;
};

// The entries of a complete journal; none when it is not one (then it is left for a person).
bool readJournal(int fd, std::vector<Entry>& out) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0;) text.append(buf, static_cast<std::size_t>(n));
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return false;
  while (std::getline(in, line)) {
    if (line == kLastLine) return true;
    std::istringstream fields(line);
    Entry e;
    std::string before, after;
    if (!(fields >> e.area >> e.recno >> e.field >> before >> after)) return false;
    e.before = unhex(before);
    e.after = unhex(after);
    out.push_back(std::move(e));
  }
  return false;
}

// One field brought to its "after" bytes, unless it holds something else than "before".
void finishEntry(engine::Workspace& w, const Entry& e) {
  if (e.area < 1 || e.area > kTableCount) return;
  w.select(e.area);
  if (!w.used()) return;
  w.go(e.recno);
  if (w.eof()) return;
  R_LOCK(w);
  const int pos = w.fieldPos(e.field);
  if (pos > 0 && w.view(e.field) == e.before && e.after.size() == e.before.size())
    w.put(e.field, engine::decodeField(w.fieldSpec(pos), e.after.data()));
  U_LOCK(w);
}

}  // namespace

bool Journal::change(int area, std::string_view field, const core::Value& value) {
  const int saved = w_.currentArea();
  w_.select(area);
  const bool fits = w_.fits(field, value) && !w_.eof();
  if (fits) {
    Change c{area, w_.recno(), std::string(field), std::string(w_.view(field)), {}};
    w_.put(field, value);
    c.after = std::string(w_.view(field));
    changes_.push_back(std::move(c));
  }
  w_.select(saved);
  return fits;
}

void Journal::commit() {
  if (changes_.empty()) return;
  step("start");
  static int counter = 0;
  const std::string base = folder() + "/" + std::string(kPrefix) + std::to_string(getpid()) + "-" + std::to_string(++counter);
  const std::string writing = base + std::string(kWriting), done = base + std::string(kDone);
  std::ostringstream text;
  text << kFirstLine << "\n";
  for (const Change& c : changes_) text << c.area << ' ' << c.recno << ' ' << c.field << ' ' << hex(c.before) << ' ' << hex(c.after) << "\n";
  text << kLastLine << "\n";
  // Without a journal on disk the records are still written: the booking is then only as
  // safe as before, never refused for the journal's sake.
  const int fd = ::open(writing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  bool journaled = fd >= 0 && engine::locks::tryLock(fd, kOwnerByte, engine::locks::Kind::Write) == 0 &&
                   writeAll(fd, text.str()) && ::fsync(fd) == 0 && ::rename(writing.c_str(), done.c_str()) == 0;
  if (journaled) engine::syncFolderOf(done);
  step("journal");
  const int saved = w_.currentArea();
  std::set<int> written;
  int n = 0;
  for (const Change& c : changes_) {
    if (!written.insert(c.area).second) continue;
    w_.select(c.area);
    w_.commit();
    step("record " + std::to_string(++n));
  }
  w_.select(saved);
  ::unlink(journaled ? done.c_str() : writing.c_str());
  if (fd >= 0) ::close(fd);
  changes_.clear();
}

bool unfinishedJournals() {
  std::vector<Unowned> found = unownedJournals();
  for (const Unowned& u : found) ::close(u.fd);
  return !found.empty();
}

void finishJournals(engine::Workspace& w) {
  const int saved = w.currentArea();
  for (const Unowned& u : unownedJournals()) {
    std::vector<Entry> entries;
    if (endsWith(u.path, kWriting)) {
      ::unlink(u.path.c_str());  // never renamed into place: no record was written after it
    } else if (readJournal(u.fd, entries)) {
      for (const Entry& e : entries) finishEntry(w, e);
      ::unlink(u.path.c_str());
    }
    ::close(u.fd);
  }
  w.select(saved);
}

void setCommitStepHook(std::function<void(const std::string& step)> hook) { stepHook() = std::move(hook); }

}  // namespace store
