#include "store/journal.h"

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
#include "engine/byte_locks.h"
#include "engine/dbf_format.h"
#include "engine/engine_errors.h"
#include "engine/file_system.h"
#include "engine/host_path.h"
#include "engine/lock_wait.h"
#include "engine/new_file.h"
#include "store/catalogue.h"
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
  bool holdsBooking = false;  // from the booking on disk until it is emptied
};

OwnJournal& own() {
  static OwnJournal j;
  return j;
}

// A station ending normally removes its journal, unless the end came in the middle of a booking
// (the error handler's "Sair" at a failed record write): that one stays for others to finish.
void removeOwnAtExit() {
  if (own().pid == getpid() && own().fd >= 0 && !own().holdsBooking) engine::fileSystem().remove(own().path);
}

engine::Status writeFailure(const char* operation, int err) {
  return engine::Status::failure(engine::kGenWrite, err, operation, "Write error");
}

// The text over the start of the journal, then on disk.
engine::Status writeDurably(int fd, std::string_view text) {
  if (int err = engine::fileSystem().write(fd, text.data(), text.size(), 0); err != 0) return writeFailure("write", err);
  if (int err = engine::fileSystem().sync(fd, engine::SyncScope::Data); err != 0) return writeFailure("fsync", err);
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
// whole (locked, "vazio", synced) under a scratch name no station looks at, then given its own
// name, so no station ever sees it unlocked and takes it for a gone station's; a name taken (a
// gone process that had this number left its journal) is left to be finished, and the next one
// used.
engine::Status makeOwnJournal() {
  OwnJournal& j = own();
  if (j.pid != getpid()) {
    if (j.fd >= 0) ::close(j.fd);  // inherited from the parent station: its lock stays the parent's
    j = OwnJournal{getpid(), -1, 0, {}};
  }
  if (j.fd >= 0) ::close(j.fd);  // the journal of a shop folder left
  j.fd = -1;
  engine::NewFile made;
  engine::NewFileOptions options;
  options.heldByte = kOwnerByte;
  engine::Status status = made.begin(journalPath(j.generation), options);
  if (status.ok()) status = made.write(padded(std::string(kEmpty)), 0);
  if (status.ok()) status = made.putAtFreeName(journalPath, j.generation, j.generation);
  if (!status.ok()) return status;
  j.path = journalPath(j.generation);
  static bool registered = false;
  if (!registered) registered = std::atexit(removeOwnAtExit) == 0;
  j.fd = made.releaseFd();
  return status;
}

// The journal file removed, and made afresh at the next booking: what it holds did not reach
// the disk as it should, and no station may finish it.
void discardJournal() {
  OwnJournal& j = own();
  if (j.fd < 0) return;
  ::close(j.fd);
  engine::fileSystem().remove(j.path);
  engine::syncFolderOf(j.path);
  j.fd = -1;
  j.holdsBooking = false;
}

// Whether this process holds its journal, beside the tables it opens now (a test process works
// in one shop folder after another).
bool journalReady() {
  const OwnJournal& j = own();
  return j.pid == getpid() && j.fd >= 0 && engine::stillNamed(j.fd, j.path);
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
  std::vector<std::string> names, found;
  const std::string dir = folder();
  engine::fileSystem().list(dir, names);
  for (const std::string& name : names)
    if (name.starts_with(kPrefix) && endsWith(name, kSuffix)) found.push_back(dir + "/" + name);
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

// The whole file; empty when it cannot be read.
std::string fileText(int fd) {
  std::string text;
  return engine::readAll(fd, text) == 0 ? text : std::string();
}

// Whether the journal names one of the records; false for an empty one (the common case of a
// live station's journal, told by its first bytes alone).
bool namesAny(int fd, const std::vector<engine::HeldLock>& held) {
  if (held.empty()) return false;
  char head[sizeof "vazio"] = {};
  std::size_t got = 0;
  if (engine::fileSystem().read(fd, head, sizeof head - 1, 0, got) == 0 && got == sizeof head - 1 &&
      kEmpty.starts_with(head))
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
  const int fd = engine::fileSystem().open(path, O_RDONLY, 0);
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
    const int fd = engine::fileSystem().open(path, O_RDONLY, 0);
    if (fd < 0) continue;  // removed meanwhile: its station ended
    char first[kEmpty.size()];
    std::size_t got = 0;
    const int err = engine::fileSystem().read(fd, first, sizeof first, 0, got);
    ::close(fd);
    if (err != 0 || got != sizeof first || std::string_view(first, sizeof first) != kEmpty) return true;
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
  if (engine::fileSystem().rename(path, aside) != 0) engine::fileSystem().remove(path);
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
// station's journal is left untouched: its bytes are looked at, not taken. False when it could
// not be read or a table it names could not be opened: the journal then stays whole.
bool finishIfLeft(engine::Workspace& w, const std::string& path) {
  const int fd = engine::fileSystem().open(path, O_RDWR, 0);
  if (fd < 0) return true;
  using engine::locks::Kind;
  const bool dying = dyingJournals().count(idOf(fd)) > 0;
  const bool live = !engine::locks::heldByOther(fd, kFinishingByte, Kind::Write) &&
                    engine::locks::heldByOther(fd, kOwnerByte, Kind::Write) && !dying;
  bool whole = true;
  // Another station finishing it holds this byte until the journal is gone.
  if (!isOwn(fd) && !live && takeByte(fd, kFinishingByte, path) && engine::stillNamed(fd, path) &&
      (engine::locks::tryLock(fd, kOwnerByte, Kind::Write) == 0 || (dying && takeByte(fd, kOwnerByte, path)))) {
    std::vector<JournalEntry> entries;
    std::string text;
    JournalRead read = JournalRead::Nothing;
    bool readable;
    while ((readable = engine::readAllOrRaise(fd, path, text)) &&
           (read = parseJournal(text, entries)) == JournalRead::Malformed && readAgainAfterRefusing(path)) {
    }
    if (!readable) whole = false;
    if (read == JournalRead::Entries)
      for (const JournalEntry& e : entries) {
        if (openArea(w, e.area)) finishEntry(w, e);
        else whole = false;
      }
    if (read == JournalRead::Malformed)
      setAside(path);
    else if (whole)
      engine::fileSystem().remove(path);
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
