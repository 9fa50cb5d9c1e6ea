/*
 * Writes each restored table into a new file beside the one it will replace, and holds these files
 * open and locked until the object is destroyed. The two lists part ways on purpose: paths_ names
 * the files still to be removed and can be emptied early, while fds_ keeps the descriptors, and
 * with them the locks, to the end.
 */
#include "backup/fresh_tables.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "backup/file_writes.h"
#include "backup/table_image.h"
#include "backup/text.h"
#include "engine/byte_locks.h"
#include "engine/file_system.h"
#include "engine/new_file.h"
#include "store/catalogue.h"
#include "store/table_replacement.h"

namespace backup {
FreshTables::~FreshTables() {
  // Removed before the descriptors close, so no leftover can be opened by name once its lock is
  // gone.
  removeLeft();
  for (int fd : fds_) ::close(fd);
}

void FreshTables::removeLeft() {
  for (const std::string& path : paths_) engine::fileSystem().remove(path);  // moved into place: no longer there
  paths_.clear();
}

bool FreshTables::writeOne(const std::string& path, std::string_view bytes, int likeFd, std::size_t& done,
                           const Progressed& progressed) {
  engine::fileSystem().remove(path);  // of a process gone that had this number
  const int fd = engine::fileSystem().open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) {
    // open answers a negative errno; write builds its message from errno.
    errno = -fd;
    return false;
  }
  // Noted before the lock is tried, so a failure from here on still gets the file removed and
  // closed.
  fds_.push_back(fd);
  paths_.push_back(path);
  if (int err = engine::locks::tryLock(fd, engine::locks::kOpenMarker, engine::locks::Kind::Write); err != 0) {
    errno = err;
    return false;
  }
  engine::takeOwnershipOf(fd, likeFd);
  const std::size_t before = done;
  const int err = writeAndSync(fd, bytes, [&](std::size_t written) {
    // writeAndSync counts from 0 for each file, while done runs over all tables: after a table of
    // 1000 bytes, 200 written reports 1200.
    done = before + written;
    if (progressed) progressed(done);
  });
  errno = err;
  return err == 0;
}

bool FreshTables::write(const std::vector<std::string_view>& images, const OpenTables& old, std::string& problem,
                        const Progressed& progressed) {
  std::size_t done = 0;
  for (const store::TableDef& def : store::catalogue()) {
    const std::string path = store::freshFileOf(engine::replacedFile(tableFileOf(def)), tag_);
    if (writeOne(path, images[static_cast<std::size_t>(def.area - 1)], old.fd(def.area), done, progressed)) continue;
    problem = "não foi possível gravar " + path + ": " + errnoText(errno);
    removeLeft();
    return false;
  }
  return true;
}

}  // namespace backup
