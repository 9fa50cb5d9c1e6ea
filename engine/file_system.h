// The one way files are reached: every open, read, write, sync, rename, link, remove, lock and
// folder listing of the engine, the data store, the backup and the print folders goes through the
// FileSystem installed here. The program runs on the operating system's; tests install one that
// fails or stops chosen steps (faulty_file_system.h), so a full disk, an I/O error, a refused
// lock or a crash can be shown at any step.
//
// Files are named by open descriptors (int), as the operating system names them; closing one is
// plain close(2). Errors are values: every call answers 0 or the errno of its failure (open
// answers the descriptor or -errno), and never leaves its answer in errno alone.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LockKind { Read, Write };

// What a lock request does when another open file holds a conflicting lock.
enum class LockMode {
  Try,   // answers EAGAIN at once
  Wait,  // blocks in the kernel until granted; EINTR when a signal interrupted the wait
  Test,  // takes nothing: answers EAGAIN when another open file holds a conflicting lock
};

// Bytes [start, start + length) of a file; length 0 runs to the end of every possible offset.
struct ByteSpan {
  off_t start = 0;
  off_t length = 1;
};

enum class SyncScope {
  All,   // the bytes and the file's size and times (fsync): a new file, a folder
  Data,  // the bytes and whatever is needed to read them back (fdatasync): a rewrite in place
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // open(2) with O_CLOEXEC added (O_CREAT creates). The descriptor, or -errno.
  virtual int open(const std::string& path, int flags, mode_t mode) = 0;
  // Reads up to `size` bytes from offset `at`, through short reads and interruptions: `got` is
  // short of `size` only at the end of the file.
  virtual int read(int fd, char* out, std::size_t size, off_t at, std::size_t& got) = 0;
  // Writes every byte at offset `at`, through short writes and interruptions; a write that
  // takes no byte at all is ENOSPC.
  virtual int write(int fd, const char* bytes, std::size_t size, off_t at) = 0;
  virtual int sync(int fd, SyncScope scope) = 0;
  // Puts `to` in the place of `from` in one step, replacing what `to` named.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // A second name for the file; never replaces (EEXIST when `to` names something).
  virtual int link(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  // A lock of the open file (not the process: two opens in one process conflict like two
  // stations). With Test and `holder` given, a conflicting lock's span is put there.
  virtual int lock(int fd, ByteSpan span, LockKind kind, LockMode mode, ByteSpan* holder) = 0;
  virtual void unlock(int fd, ByteSpan span) = 0;
  // The names in the folder, hidden ones too, without "." and "..".
  virtual int list(const std::string& folder, std::vector<std::string>& names) = 0;
};

// The operating system's files.
FileSystem& posixFileSystem();

namespace detail {
extern FileSystem* installedFileSystem;  // never null
}  // namespace detail

// The file system of the whole program (the operating system's unless a test installs another).
// Inline: every record lock and read asks for it.
inline FileSystem& fileSystem() { return *detail::installedFileSystem; }
void setFileSystem(FileSystem* fs);  // nullptr puts the operating system's back

// Helpers made of the calls above.

// The whole file from its start, read until its end.
int readAll(int fd, std::string& out);
// Syncs the folder holding `path`, so a rename or a removal in it survives a crash. The errno
// of the open or the sync, or 0.
int syncFolderOf(const std::string& path);
// The folder part of a path ("." for a bare name).
std::string folderOf(const std::string& path);

// Whether the open file is still the one the path names (not replaced or removed since it
// was opened). A question about names, asked of the operating system directly.
bool stillNamed(int fd, const std::string& path);

}  // namespace engine
