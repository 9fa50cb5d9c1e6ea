// The operating system's files: each call the system call itself, through interruptions and
// short transfers.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/file_system.h"

namespace engine {
namespace {

// A length of 0 reaches from the start to the end of the file, however far it grows.
struct flock lockRequest(ByteSpan span, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = span.start;
  fl.l_len = span.length;
  fl.l_pid = 0;  // required for open-file-description locks
  return fl;
}

// Keeps no state of its own, so one object serves every caller. Apart from open, a call that can
// fail answers 0 or the errno value.
class PosixFileSystem final : public FileSystem {
 public:
  // Failure comes back as a negative errno, so one int carries either a descriptor or the reason
  // there is none.
  int open(const std::string& path, int flags, mode_t mode) override {
    for (;;) {
      const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
      if (fd >= 0) return fd;
      if (errno != EINTR) return -errno;
    }
  }

  // Reaching the end of the file is no error: 100 bytes asked at offset 950 of a 1000-byte file
  // answer 0 with got at 50, so callers must check got.
  int read(int fd, char* out, std::size_t size, off_t at, std::size_t& got) override {
    got = 0;
    while (got < size) {
      const ssize_t r = ::pread(fd, out + got, size - got, at + static_cast<off_t>(got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return errno;
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    return 0;
  }

  int write(int fd, const char* bytes, std::size_t size, off_t at) override {
    for (std::size_t done = 0; done < size;) {
      const ssize_t w = ::pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done));
      if (w < 0 && errno == EINTR) continue;
      // A write that moves nothing sets no errno; taking it as a full disk also keeps the loop
      // from spinning forever.
      if (w <= 0) return w < 0 ? errno : ENOSPC;
      done += static_cast<std::size_t>(w);
    }
    return 0;
  }

  int sync(int fd, SyncScope scope) override {
    return (scope == SyncScope::All ? ::fsync(fd) : ::fdatasync(fd)) == 0 ? 0 : errno;
  }

  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int link(const std::string& from, const std::string& to) override {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

  // These locks belong to the open file description, not the process: two separate opens in one
  // program conflict, and closing one leaves the other's locks alone.
  int lock(int fd, ByteSpan span, LockKind kind, LockMode mode, ByteSpan* holder) override {
    struct flock fl = lockRequest(span, kind == LockKind::Read ? F_RDLCK : F_WRLCK);
    if (mode == LockMode::Test) {
      if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return errno;
      // The query overwrites fl with a conflicting lock, or sets only its type to F_UNLCK when the
      // span could be locked.
      if (fl.l_type == F_UNLCK) return 0;
      if (holder) *holder = ByteSpan{fl.l_start, fl.l_len};
      return EAGAIN;
    }
    if (fcntl(fd, mode == LockMode::Wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
    // POSIX lets a held lock be reported as either code, so callers need to test only for EAGAIN.
    return errno == EACCES ? EAGAIN : errno;
  }

  void unlock(int fd, ByteSpan span) override {
    struct flock fl = lockRequest(span, F_UNLCK);
    fcntl(fd, F_OFD_SETLK, &fl);
  }

  int list(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir) return errno;
    while (const dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names.emplace_back(e->d_name);
    }
    closedir(dir);
    return 0;
  }
};

// Constant-initialised, so the program's file system is in place before any static constructor.
constinit PosixFileSystem posix;

}  // namespace

FileSystem& posixFileSystem() { return posix; }

// The address of a static object is a constant, so this pointer too is set before any constructor
// runs.
FileSystem* detail::installedFileSystem = &posix;

}  // namespace engine
