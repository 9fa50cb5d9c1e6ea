#include "backup/file_writes.h"

#include <cerrno>

#include "store/engine/file_io.h"

namespace backup {
namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

int writeAndSync(int fd, std::string_view bytes, const Progressed& progressed) {
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t n = std::min(kChunk, bytes.size() - done);
    const ssize_t w = engine::fileio::pwrite(fd, bytes.data() + done, n, static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(w);
    if (progressed) progressed(done);
  }
  return engine::fileio::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace backup
