#include "store/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>

#include "core/cp850.h"
#include "store/catalogue.h"
#include "store/engine/byte_locks.h"
#include "store/engine/dbf_format.h"
#include "store/engine/engine_errors.h"
#include "store/engine/file_io.h"
#include "store/engine/host_path.h"
#include "store/engine/table_writer.h"
#include "store/locks.h"

namespace store {

using namespace core::literals;

namespace {

constexpr std::string_view kPrefix = "lanc-";
constexpr std::string_view kSuffix = ".jnl";
constexpr std::string_view kFirstWord = "estoque-lancamento";
constexpr std::string_view kEmpty = "vazio\n";
constexpr std::string_view kLastLine = "fim";
// Added to the name of a journal that was refused: no station reads it again.
constexpr std::string_view kSetAsideSuffix = ".danificado";
// A station's journal keeps this size, so writing it again changes no file metadata and
// syncing it costs one data write.
constexpr std::size_t kJournalBytes = 4096;
// The byte of a journal file locked by the station that writes it, for as long as it lives.
constexpr off_t kOwnerByte = 0;
// The byte locked by a station finishing a journal whose writer is gone: until it is done, the
// journal's records must not be changed by anyone else, so others wait for this byte.
constexpr off_t kFinishingByte = 1;

std::function<void(const std::string&)>& stepHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void step(const std::string& name) {
  if (stepHook()) stepHook()(name);
}

// Journals stand beside the tables they speak of.
std::string folder() {
  std::string p = engine::hostPath(tableDef(kSaida).path);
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

// Pairs of hex digits to bytes; false for anything else (an odd length, a character that is
// not a hex digit).
bool unhex(std::string_view text, std::string& out) {
  if (text.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned byte = 0;
    const char* first = text.data() + i;
    const auto [end, error] = std::from_chars(first, first + 2, byte, 16);
    if (error != std::errc() || end != first + 2) return false;
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

// The text cut at each blank (one blank between words, none at either end: as written).
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t blank = line.find(' ', start);
    out.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) return out;
    start = blank + 1;
  }
}

// A whole decimal number, nothing else.
template <typename Number>
bool number(std::string_view text, Number& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// FNV-1a over the entries: a journal torn by a crash while it was written does not pass.
std::uint32_t checksum(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// This station's journal file, made once (with its size, synced with its folder) and held
// with its owner lock until the process ends; a forked process makes its own. A journal whose
// records could not all be written is given up to be finished by the next booking or start-up,
// and the station goes on with a journal of another name (generation).
struct OwnJournal {
  pid_t pid = 0;
  int fd = -1;
  int generation = 0;
  std::string path;
};

OwnJournal& own() {
  static OwnJournal j;
  return j;
}

void removeOwnAtExit() {
  if (own().pid == getpid() && own().fd >= 0) ::unlink(own().path.c_str());
}

bool stillNamed(int fd, const std::string& path) {
  struct stat open {}, named {};
  return fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

engine::Status writeFailure(const char* operation, int err) {
  return engine::Status::failure(engine::kGenWrite, err, operation, "Write error");
}

// The text over the start of the journal, then on disk.
engine::Status writeDurably(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = engine::fileio::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return writeFailure("write", n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  if (engine::fileio::fdatasync(fd) != 0) return writeFailure("fsync", errno);
  return engine::Status::success();
}

std::string padded(std::string text) {
  if (text.size() < kJournalBytes) text.resize(kJournalBytes, '\n');
  return text;
}

std::string journalPath(int generation) {
  std::string name = std::string(kPrefix) + std::to_string(getpid());
  if (generation > 0) name += "-" + std::to_string(generation);
  return folder() + "/" + name + std::string(kSuffix);
}

// Makes the station's journal file, open and locked, or says why it cannot be made.
engine::Status makeOwnJournal() {
  OwnJournal& j = own();
  if (j.pid != getpid()) {
    if (j.fd >= 0) ::close(j.fd);  // inherited from the parent station: its lock stays the parent's
    j = OwnJournal{getpid(), -1, 0, {}};
  }
  if (j.fd >= 0) ::close(j.fd);  // the journal of a shop folder left
  j.path = journalPath(j.generation);
  ::unlink(j.path.c_str());  // a file of a gone process that had this number
  const int fd = engine::fileio::create(j.path.c_str(), O_RDWR | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return engine::Status::failure(engine::kGenCreate, errno, "create", "Create error");
  engine::Status status;
  if (int err = engine::locks::tryLock(fd, kOwnerByte, engine::locks::Kind::Write); err != 0)
    status = engine::Status::failure(engine::kGenCreate, err, "lock", "Create error");
  if (status.ok()) status = writeDurably(fd, padded(std::string(kEmpty)));
  if (!status.ok()) {
    ::close(fd);
    ::unlink(j.path.c_str());
    return status;
  }
  engine::syncFolderOf(j.path);
  static bool registered = false;
  if (!registered) registered = std::atexit(removeOwnAtExit) == 0;
  j.fd = fd;
  return status;
}

// The journal file removed, and made afresh at the next booking: what it holds did not reach
// the disk as it should, and no station may finish it.
void discardJournal() {
  OwnJournal& j = own();
  if (j.fd < 0) return;
  ::close(j.fd);
  ::unlink(j.path.c_str());
  engine::syncFolderOf(j.path);
  j.fd = -1;
}

// Whether this process holds its journal, beside the tables it opens now (a test process works
// in one shop folder after another).
bool journalReady() {
  const OwnJournal& j = own();
  return j.pid == getpid() && j.fd >= 0 && stillNamed(j.fd, j.path);
}

// Writes the booking's journal and puts it on disk. A failure goes to the error handler, which
// may ask for another attempt; false when it does not (the booking is refused).
bool journalOnDisk(const std::string& text) {
  for (;;) {
    engine::Status status;
    if (!journalReady()) status = makeOwnJournal();
    if (status.ok()) status = writeDurably(own().fd, padded(text));
    if (status.ok()) return true;
    discardJournal();  // it may hold the refused booking, whole
    if (!engine::retryAfter(status, journalPath(own().generation))) return false;
  }
}

// The journal emptied once its records are all written. Should that fail, its file is removed
// instead: the journal must not come back over the records' later changes.
void emptyJournal() {
  engine::Status status;
  while (!(status = writeDurably(own().fd, kEmpty)).ok() && engine::retryAfter(status, own().path)) {
  }
  if (!status.ok()) discardJournal();
}

// A journal whose records were not all written stays on disk as it is, no longer held by this
// station, to be finished by the next booking or start-up; later bookings use a new file.
void giveUpJournal() {
  OwnJournal& j = own();
  ::close(j.fd);
  j.fd = -1;
  ++j.generation;
}

// The journal files beside the tables, by path.
std::vector<std::string> journalFiles() {
  std::vector<std::string> found;
  const std::string dir = folder();
  DIR* d = opendir(dir.c_str());
  if (!d) return found;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name.substr(0, kPrefix.size()) == kPrefix && endsWith(name, kSuffix)) found.push_back(dir + "/" + e->d_name);
  }
  closedir(d);
  return found;
}

// Whether the journal needs finishing: its writer is gone, or another station is finishing it.
bool needsFinishing(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);  // a write lock needs a writable file
  if (fd < 0) return false;
  using engine::locks::Kind;
  bool needs = engine::locks::tryLock(fd, kFinishingByte, Kind::Write) != 0;
  if (!needs) needs = engine::locks::tryLock(fd, kOwnerByte, Kind::Write) == 0;
  ::close(fd);  // gives back whatever was taken to look
  return needs;
}

// One entry line: area, record, field, the bytes before and after (of one length).
bool parseEntry(std::string_view line, JournalEntry& e) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() != 5 || w[2].empty()) return false;
  e.field = std::string(w[2]);
  return number(w[0], e.area) && number(w[1], e.recno) && unhex(w[3], e.before) && unhex(w[4], e.after) &&
         e.before.size() == e.after.size();
}

// The whole file.
std::string fileText(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0;) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

// One field brought to its "after" bytes, unless it holds something else than "before".
void finishEntry(engine::Workspace& w, const JournalEntry& e) {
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
    // The stored bytes the value will have, worked out without touching the record.
    Change c{area, w_.recno(), std::string(field), value, std::string(w_.view(field)), {}};
    c.after = c.before;
    engine::encodeField(w_.fieldSpec(w_.fieldPos(field)), value, c.after.data());
    changes_.push_back(std::move(c));
  }
  w_.select(saved);
  return fits;
}

std::string Journal::text() const {
  std::ostringstream body;
  for (const Change& c : changes_) body << c.area << ' ' << c.recno << ' ' << c.field << ' ' << hex(c.before) << ' ' << hex(c.after) << "\n";
  body << kLastLine << "\n";
  return journalFile(body.str());
}

bool Journal::commit() {
  if (changes_.empty()) return true;
  step("start");
  // No record takes a value before the journal naming it is on disk.
  if (!journalOnDisk(text())) {
    changes_.clear();
    return false;
  }
  step("journal");
  const int saved = w_.currentArea();
  engine::ErrorWatch watch;
  for (const Change& c : changes_) {
    w_.select(c.area);
    w_.put(c.field, c.value);
  }
  std::set<int> written;
  int n = 0;
  for (const Change& c : changes_) {
    if (!written.insert(c.area).second) continue;
    w_.select(c.area);
    w_.commit();
    step("record " + std::to_string(++n));
  }
  w_.select(saved);
  // Emptied and synced once every record is, so that a machine crash cannot bring the
  // finished journal back over later changes; left whole for others to finish otherwise.
  if (watch.gaveUp())
    giveUpJournal();
  else
    emptyJournal();
  changes_.clear();
  return true;
}

JournalRead parseJournal(std::string_view text, std::vector<JournalEntry>& out) {
  out.clear();
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string_view::npos) return JournalRead::Nothing;
  const std::vector<std::string_view> first = words(text.substr(0, firstEnd));
  std::size_t length = 0;
  std::uint32_t sum = 0;
  if (first.size() != 3 || first[0] != kFirstWord || !number(first[1], length) || !number(first[2], sum) ||
      length > text.size() - firstEnd - 1)
    return JournalRead::Nothing;
  const std::string_view body = text.substr(firstEnd + 1, length);
  if (checksum(body) != sum) return JournalRead::Nothing;
  for (std::size_t start = 0; start < body.size();) {
    const std::size_t end = std::min(body.find('\n', start), body.size());
    const std::string_view line = body.substr(start, end - start);
    if (line == kLastLine) return JournalRead::Entries;
    JournalEntry e;
    if (!parseEntry(line, e)) break;
    out.push_back(std::move(e));
    start = end + 1;
  }
  out.clear();
  return JournalRead::Malformed;
}

std::string journalFile(std::string_view body) {
  return std::string(kFirstWord) + " " + std::to_string(body.size()) + " " + std::to_string(checksum(body)) + "\n" +
         std::string(body);
}

bool unfinishedJournals() {
  for (const std::string& path : journalFiles())
    if (needsFinishing(path)) return true;
  return false;
}

bool bookingsInProgress() {
  for (const std::string& path : journalFiles()) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // removed meanwhile: its station ended
    char first[kEmpty.size()];
    const ssize_t n = ::pread(fd, first, sizeof first, 0);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof first) || std::string_view(first, sizeof first) != kEmpty) return true;
  }
  return false;
}

namespace {

// A journal that is whole and yet not one a station writes: told through the error handler with
// its name. True when the answer is to read it again ("Ignorar").
bool readAgainAfterRefusing(const std::string& path) {
  engine::ErrorInfo info;
  info.genCode = engine::kGenCorruption;
  info.subCode = 1000 + engine::kGenCorruption;
  info.description = "Diário de lançamento danificado (não foi aplicado)"_cp;
  info.fileName = path;
  info.operation = "JOURNAL";
  info.canRetry = true;
  info.canDefault = true;
  return engine::raiseError(info) == engine::ErrorAnswer::Retry;
}

// A refused journal is kept under another name, out of every later start-up's and booking's way,
// and noted in error.log: its records are as it found them.
void setAside(const std::string& path) {
  const std::string aside = path + std::string(kSetAsideSuffix);
  if (::rename(path.c_str(), aside.c_str()) != 0) ::unlink(path.c_str());
  engine::ErrorInfo info;
  info.genCode = engine::kGenCorruption;
  info.severity = 1;
  info.subCode = 1000 + engine::kGenCorruption;
  info.description = "Diário de lançamento danificado posto de lado sem ser aplicado"_cp;
  info.fileName = aside;
  info.operation = "JOURNAL";
  engine::notice(info);
}

// Finishes the journal when its writer is gone, after waiting for any station finishing it.
void finishIfLeft(engine::Workspace& w, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  using engine::locks::Kind;
  // Another station finishing it holds this byte until the journal is gone.
  if (engine::locks::waitLock(fd, kFinishingByte, Kind::Write) == 0 && stillNamed(fd, path) &&
      engine::locks::tryLock(fd, kOwnerByte, Kind::Write) == 0) {
    std::vector<JournalEntry> entries;
    JournalRead read;
    while ((read = parseJournal(fileText(fd), entries)) == JournalRead::Malformed && readAgainAfterRefusing(path)) {
    }
    if (read == JournalRead::Entries)
      for (const JournalEntry& e : entries) finishEntry(w, e);
    if (read == JournalRead::Malformed)
      setAside(path);
    else
      ::unlink(path.c_str());
  }
  ::close(fd);
}

}  // namespace

void finishJournals(engine::Workspace& w) {
  const int saved = w.currentArea();
  for (const std::string& path : journalFiles()) finishIfLeft(w, path);
  w.select(saved);
}

void setCommitStepHook(std::function<void(const std::string& step)> hook) { stepHook() = std::move(hook); }

}  // namespace store
