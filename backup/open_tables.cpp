/*
 * Opens the catalogue's tables one after another, locks the open marker of each and keeps the
 * descriptors together. It is all or nothing: the first table that fails closes those opened
 * before it. The markers last as long as the descriptors, so close() or the destructor gives back
 * both.
 */
#include "backup/open_tables.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "backup/table_image.h"
#include "backup/text.h"
#include "engine/byte_locks.h"
#include "engine/file_system.h"
#include "store/catalogue.h"

namespace backup {
namespace {

// The table open with its marker held; -1 and the errno (EAGAIN: another station's marker).
int openMarked(const std::string& path, OpenTables::Mode mode, int& err) {
  const bool exclusive = mode == OpenTables::Mode::Exclusive;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = engine::fileSystem().open(path, exclusive ? O_RDWR : O_RDONLY, 0);
    if (fd < 0) {
      err = -fd;
      return -1;
    }
    err = engine::locks::tryLock(fd, engine::locks::kOpenMarker, exclusive ? engine::locks::Kind::Write : engine::locks::Kind::Read);
    // The name is checked after the lock, because the file may be replaced between the open and
    // the lock, and a marker on the old file would guard nothing. After 100 such rounds the table
    // counts as busy.
    if (err == 0 && engine::stillNamed(fd, path)) return fd;
    ::close(fd);  // held exclusively, or replaced by a compaction meanwhile: open it again
    if (err != 0) return -1;
  }
  err = EAGAIN;
  return -1;
}

}  // namespace

OpenTables::~OpenTables() { close(); }

void OpenTables::close() {
  for (int fd : fds_) ::close(fd);
  fds_.clear();
}

OpenTables::Result OpenTables::open(std::string& problem, Mode mode) {
  // Without this a second call would append after the old descriptors, and fd() would go on
  // answering those.
  close();
  for (const store::TableDef& def : store::catalogue()) {
    int err = 0;
    const int fd = openMarked(tableFileOf(def), mode, err);
    if (fd < 0) {
      close();
      const bool busy = err == EAGAIN;
      const std::string holder = mode == Mode::Shared ? " está aberta com exclusividade por outra estação"
                                                      : " está aberta em outra estação";
      problem = busy ? "a tabela " + tableFileOf(def) + holder
                     : "não foi possível abrir " + tableFileOf(def) + ": " + errnoText(err);
      return busy ? Result::Busy : Result::Failed;
    }
    // fd(area) reads index area - 1, so the catalogue must list its tables in area order.
    fds_.push_back(fd);
  }
  return Result::Opened;
}

}  // namespace backup
