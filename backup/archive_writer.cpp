#include "backup/archive_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backup/archive_folder.h"
#include "backup/file_writes.h"
#include "backup/text.h"
#include "store/engine/file_io.h"
#include "store/engine/table_writer.h"

namespace backup {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// Room left beside the archive for the file system's own bookkeeping.
constexpr std::uint64_t kSpareBytes = 64 * 1024;

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Whether the disk gives back what was written (the pages dropped first, where the system
// lets them go, so the bytes come from the device).
bool readsBack(int fd, std::string_view bytes) {
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  std::string chunk(kChunk, '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t n = std::min(kChunk, bytes.size() - done);
    const ssize_t r = ::pread(fd, chunk.data(), n, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r != static_cast<ssize_t>(n) || bytes.compare(done, n, std::string_view(chunk.data(), n)) != 0) return false;
    done += n;
  }
  char extra;
  return ::pread(fd, &extra, 1, static_cast<off_t>(bytes.size())) == 0;
}

// The scratch file moved to a free archive name: link never replaces; where the file system
// has no links (a FAT stick), a rename to the name just seen free.
int moveToFreeName(const std::string& folder, std::time_t when, const std::string& scratch, std::string& path) {
  for (int sequence = 1;; ++sequence) {
    path = folder + "/" + archiveName(when, sequence);
    if (exists(path)) continue;
    if (engine::fileio::link(scratch.c_str(), path.c_str()) == 0) {
      ::unlink(scratch.c_str());
      return 0;
    }
    if (errno == EEXIST) continue;
    return engine::fileio::rename(scratch.c_str(), path.c_str()) == 0 ? 0 : errno;
  }
}

std::string spaceProblem(const std::string& folder, std::uint64_t size) {
  const std::optional<std::uint64_t> free = freeBytesIn(folder);
  if (!free || *free >= size + kSpareBytes) return {};
  return "não há espaço no destino " + folder + ": o arquivo precisa de " + sizeText(size) + ", há " +
         sizeText(*free) + " livres";
}

}  // namespace

std::string putArchive(const std::string& folder, std::time_t when, std::string_view bytes, std::string& problem,
                       const Progressed& progressed) {
  if (problem = spaceProblem(folder, bytes.size()); !problem.empty()) return {};
  const std::string scratch = scratchNameOf(folder + "/" + archiveName(when));
  ::unlink(scratch.c_str());  // of a process gone that had this number
  const int fd = engine::fileio::create(scratch.c_str(), O_RDWR | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = "não foi possível criar o arquivo em " + folder + ": " + errnoText(errno);
    return {};
  }
  int err = writeAndSync(fd, bytes, progressed);
  const bool whole = err == 0 && readsBack(fd, bytes);
  ::close(fd);
  std::string path;
  if (whole && (err = moveToFreeName(folder, when, scratch, path)) == 0) {
    engine::syncFolderOf(path);
    return path;
  }
  ::unlink(scratch.c_str());
  problem = err != 0 ? "não foi possível gravar o arquivo em " + folder + ": " + errnoText(err)
                     : "o arquivo gravado em " + folder + " não confere com o que foi escrito";
  return {};
}

}  // namespace backup
