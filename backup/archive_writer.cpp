#include "backup/archive_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backup/archive_folder.h"
#include "backup/file_writes.h"
#include "backup/text.h"
#include "engine/file_system.h"
#include "engine/new_file.h"

namespace backup {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// Room left beside the archive for the file system's own bookkeeping.
constexpr std::uint64_t kSpareBytes = 64 * 1024;

// Whether the disk gives back what was written (the pages dropped first, where the system
// lets them go, so the bytes come from the device).
bool readsBack(int fd, std::string_view bytes) {
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  std::string chunk(kChunk, '\0');
  std::size_t got = 0;
  for (std::size_t done = 0; done < bytes.size(); done += got) {
    const std::size_t n = std::min(kChunk, bytes.size() - done);
    if (engine::fileSystem().read(fd, chunk.data(), n, static_cast<off_t>(done), got) != 0 || got != n ||
        bytes.compare(done, n, std::string_view(chunk.data(), n)) != 0)
      return false;
  }
  char extra;
  return engine::fileSystem().read(fd, &extra, 1, static_cast<off_t>(bytes.size()), got) == 0 && got == 0;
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
  engine::NewFile file;
  engine::NewFileOptions options;
  options.mode = 0644;
  options.lockRequired = false;  // a stick's file system may take no lock
  if (engine::Status s = file.begin(folder + "/" + archiveName(when), options); !s.ok()) {
    problem = "não foi possível criar o arquivo em " + folder + ": " + errnoText(s.osCode);
    return {};
  }
  const int err = writeAndSync(file.fd(), bytes, progressed);
  if (err != 0) {
    problem = "não foi possível gravar o arquivo em " + folder + ": " + errnoText(err);
    return {};
  }
  if (!readsBack(file.fd(), bytes)) {
    problem = "o arquivo gravado em " + folder + " não confere com o que foi escrito";
    return {};
  }
  // Never over another archive: the next sequence of the second when one has its name.
  int sequence = 1;
  const auto nameFor = [&](int n) { return folder + "/" + archiveName(when, n); };
  if (engine::Status s = file.putAtFreeName(nameFor, 1, sequence); !s.ok()) {
    problem = "não foi possível gravar o arquivo em " + folder + ": " + errnoText(s.osCode);
    return {};
  }
  return nameFor(sequence);
}

}  // namespace backup
