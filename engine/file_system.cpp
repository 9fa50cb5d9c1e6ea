/*
 * Swaps the program's FileSystem and builds whole-file reads and folder syncs on its calls,
 * handing failures back as errno values.
 */
#include "engine/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

void setFileSystem(FileSystem* fs) { detail::installedFileSystem = fs ? fs : &posixFileSystem(); }

int readAll(int fd, std::string& out) {
  out.clear();
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    const std::size_t had = out.size();
    out.resize(had + kChunk);
    std::size_t got = 0;
    const int err = fileSystem().read(fd, out.data() + had, kChunk, static_cast<off_t>(had), got);
    out.resize(had + got);
    // A short read marks the end: a file of exactly 65536 bytes needs a second pass that gets 0.
    // On an error, out keeps the earlier chunks.
    if (err != 0 || got < kChunk) return err;
  }
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

int syncFolderOf(const std::string& path) {
  const int fd = fileSystem().open(folderOf(path), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return -fd;
  const int err = fileSystem().sync(fd, SyncScope::All);
  ::close(fd);
  return err;
}

bool stillNamed(int fd, const std::string& path) {
  struct stat open {}, named {};
  if (fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  // Inode numbers repeat across devices, so both must match.
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace engine
