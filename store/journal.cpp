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
#include "store/engine/lock_wait.h"
#include "store/engine/table_writer.h"
#include "store/locks.h"

namespace store {

using namespace core::literals;

namespace {

constexpr std::string_view kPrefix = "lanc-";
constexpr std::string_view kSuffix = ".jnl";
// A journal being made, before it takes its name (no station looks at this prefix).
constexpr std::string_view kMakingPrefix = "novo-";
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
  bool holdsBooking = false;  // from the booking on disk until it is emptied
};

OwnJournal& own() {
  static OwnJournal j;
  return j;
}

// A station ending normally removes its journal, unless the end came in the middle of a booking
// (the error handler's "Sair" at a failed record write): that one stays for others to finish.
void removeOwnAtExit() {
  if (own().pid == getpid() && own().fd >= 0 && !own().holdsBooking) ::unlink(own().path.c_str());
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

// Makes the station's journal file, open and locked, or says why it cannot be made. It is made
// whole (locked, "vazio", synced) under a name no station looks at, then renamed to its own name,
// so no station ever sees it unlocked and takes it for a gone station's; a name taken (a gone
// process that had this number left its journal) is left to be finished, and the next one used.
engine::Status makeOwnJournal() {
  OwnJournal& j = own();
  if (j.pid != getpid()) {
    if (j.fd >= 0) ::close(j.fd);  // inherited from the parent station: its lock stays the parent's
    j = OwnJournal{getpid(), -1, 0, {}};
  }
  if (j.fd >= 0) ::close(j.fd);  // the journal of a shop folder left
  j.fd = -1;
  const std::string made = folder() + "/" + std::string(kMakingPrefix) + journalPath(0).substr(folder().size() + 1);
  ::unlink(made.c_str());  // a file of a gone process that had this number
  const int fd = engine::fileio::create(made.c_str(), O_RDWR | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return engine::Status::failure(engine::kGenCreate, errno, "create", "Create error");
  engine::Status status;
  if (int err = engine::locks::tryLock(fd, kOwnerByte, engine::locks::Kind::Write); err != 0)
    status = engine::Status::failure(engine::kGenCreate, err, "lock", "Create error");
  if (status.ok()) status = writeDurably(fd, padded(std::string(kEmpty)));
  // Only a process of this number could make the name meanwhile, and it is gone.
  for (j.path = journalPath(j.generation); status.ok() && ::access(j.path.c_str(), F_OK) == 0;)
    j.path = journalPath(++j.generation);
  if (status.ok() && engine::fileio::rename(made.c_str(), j.path.c_str()) != 0)
    status = engine::Status::failure(engine::kGenCreate, errno, "rename", "Create error");
  if (!status.ok()) {
    ::close(fd);
    ::unlink(made.c_str());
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
  j.holdsBooking = false;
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
    own().holdsBooking = status.ok();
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
  own().holdsBooking = false;
}

// A journal whose records were not all written stays on disk as it is, no longer held by this
// station, to be finished by the next booking or start-up; later bookings use a new file.
void giveUpJournal() {
  OwnJournal& j = own();
  ::close(j.fd);
  j.fd = -1;
  j.holdsBooking = false;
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

// One entry line: area (one of the tables'), record, field, the bytes before and after (of one
// length).
bool parseEntry(std::string_view line, JournalEntry& e) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() != 5 || w[2].empty()) return false;
  e.field = std::string(w[2]);
  return number(w[0], e.area) && e.area >= 1 && e.area <= kTableCount && number(w[1], e.recno) && e.recno >= 1 &&
         unhex(w[3], e.before) && unhex(w[4], e.after) && e.before.size() == e.after.size();
}

// The whole file.
std::string fileText(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()))) > 0;) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

// Whether the journal names one of the records; false for an empty one (the common case of a
// live station's journal, told by its first bytes alone).
bool namesAny(int fd, const std::vector<engine::HeldLock>& held) {
  if (held.empty()) return false;
  char head[sizeof "vazio"] = {};
  if (::pread(fd, head, sizeof head - 1, 0) == static_cast<ssize_t>(sizeof head - 1) && kEmpty.starts_with(head))
    return false;
  std::vector<JournalEntry> entries;
  if (parseJournal(fileText(fd), entries) != JournalRead::Entries) return false;
  for (const JournalEntry& e : entries)
    for (const engine::HeldLock& h : held)
      if (e.area == h.area && e.recno == h.record) return true;
  return false;
}

using FileId = std::pair<dev_t, ino_t>;

FileId idOf(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? FileId{st.st_dev, st.st_ino} : FileId{0, 0};
}

// The journals found with a dying writer by the last look (unfinishedJournals): only while the
// looking station held the records they name was that sure, so the finishing that follows waits
// for those writers alone, whatever it holds by then.
std::set<FileId>& dyingJournals() {
  static std::set<FileId> dying;
  return dying;
}

// This station's own journal, which it never finishes itself.
bool isOwn(int fd) {
  return own().pid == getpid() && own().fd >= 0 && idOf(fd) == idOf(own().fd);
}

// Whether the journal needs finishing: its writer is gone, another station is finishing it, or
// its writer is dying while the asking station holds one of its records (see unfinishedJournals;
// noted in dyingJournals).
bool needsFinishing(const std::string& path, const std::vector<engine::HeldLock>& held) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Looked at without taking them: two stations looking at once must not see each other.
  using engine::locks::Kind;
  bool needs = false;
  if (!isOwn(fd)) {
    needs = engine::locks::heldByOther(fd, kFinishingByte, Kind::Write) ||
            !engine::locks::heldByOther(fd, kOwnerByte, Kind::Write);
    if (!needs && namesAny(fd, held)) {
      dyingJournals().insert(idOf(fd));
      needs = true;
    }
  }
  ::close(fd);
  return needs;
}

// The table of the area open in the finishing station's workspace; false when it cannot be.
bool openArea(engine::Workspace& w, int area) {
  if (area < 1 || area > kTableCount) return false;
  w.select(area);
  if (!w.used()) w.use(tableDef(area).path, engine::OpenMode::Shared);
  return w.used();
}

// One field brought to its "after" bytes, unless it holds something else than "before".
void finishEntry(engine::Workspace& w, const JournalEntry& e) {
  w.select(e.area);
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

bool unfinishedJournals(const std::vector<engine::HeldLock>& held) {
  dyingJournals().clear();
  bool any = false;
  for (const std::string& path : journalFiles()) any = needsFinishing(path, held) || any;  // every dying one noted
  return any;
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

// Takes the journal's byte, waiting, told, while another station holds it.
bool takeByte(int fd, off_t byte, const std::string& path) {
  const engine::LockWait what{engine::LockWait::Kind::Booking, path, 0, 0};
  return engine::waitForLock(fd, byte, engine::locks::Kind::Write, what) == 0;
}

// Finishes the journal when its writer is gone (after waiting for any station finishing it, and
// for a writer the last look found dying), in the finishing station's workspace w. A live
// station's journal is left untouched: its bytes are looked at, not taken. False when a table it
// names could not be opened: the journal then stays whole.
bool finishIfLeft(engine::Workspace& w, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;
  using engine::locks::Kind;
  const bool dying = dyingJournals().count(idOf(fd)) > 0;
  const bool live = !engine::locks::heldByOther(fd, kFinishingByte, Kind::Write) &&
                    engine::locks::heldByOther(fd, kOwnerByte, Kind::Write) && !dying;
  bool whole = true;
  // Another station finishing it holds this byte until the journal is gone.
  if (!isOwn(fd) && !live && takeByte(fd, kFinishingByte, path) && stillNamed(fd, path) &&
      (engine::locks::tryLock(fd, kOwnerByte, Kind::Write) == 0 || (dying && takeByte(fd, kOwnerByte, path)))) {
    std::vector<JournalEntry> entries;
    JournalRead read;
    while ((read = parseJournal(fileText(fd), entries)) == JournalRead::Malformed && readAgainAfterRefusing(path)) {
    }
    if (read == JournalRead::Entries)
      for (const JournalEntry& e : entries) {
        if (openArea(w, e.area)) finishEntry(w, e);
        else whole = false;
      }
    if (read == JournalRead::Malformed)
      setAside(path);
    else if (whole)
      ::unlink(path.c_str());
  }
  ::close(fd);
  return whole;
}

bool& finishingNow() {
  static bool finishing = false;
  return finishing;
}

}  // namespace

bool finishingJournals() { return finishingNow(); }

bool finishJournals() {
  struct Finishing {
    bool outer = !finishingNow();
    Finishing() { finishingNow() = true; }
    ~Finishing() { finishingNow() = !outer; }
  } finishing;
  engine::Workspace station;
  bool whole = true;
  for (const std::string& path : journalFiles()) whole = finishIfLeft(station, path) && whole;
  dyingJournals().clear();
  return whole;
}

void setCommitStepHook(std::function<void(const std::string& step)> hook) { stepHook() = std::move(hook); }

}  // namespace store
