/*
 * Writes a byte string into an open file from offset 0, in pieces of at most 1 MiB, then syncs it;
 * an error ends the work at once, without the sync.
 */
#include "backup/file_writes.h"

#include <algorithm>

#include "engine/file_system.h"

namespace backup {
namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

int writeAndSync(int fd, std::string_view bytes, const Progressed& progressed) {
  engine::FileSystem& files = engine::fileSystem();
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t n = std::min(kChunk, bytes.size() - done);
    if (int err = files.write(fd, bytes.data() + done, n, static_cast<off_t>(done)); err != 0) return err;
    done += n;
    if (progressed) progressed(done);
  }
  // Empty input skips the loop but is still synced.
  return files.sync(fd, engine::SyncScope::All);
}

}  // namespace backup
