// A file that takes its name only once it is whole on disk: written beside the name under a
// scratch name, synced, then renamed over the name (or linked to it, never replacing), and the
// folder synced. Whoever opens the name sees the old file or the whole new one, never part of
// one; a crash at any step leaves at most a scratch file, which abandonedScratchOf finds.
//
// Scratch files are named "<name>.~PID-n": the writer's process and a number free at the time.
// The writer holds a lock on one byte of its scratch file (the open marker unless told another)
// for as long as it has the file open, so no station takes it for a dead writer's.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_locks.h"
#include "engine/status.h"

namespace engine {

inline constexpr const char* kScratchMark = ".~";

struct NewFileOptions {
  int likeFd = -1;                    // an open file whose mode, owner and group the new one takes
  off_t heldByte = locks::kOpenMarker;  // locked (write) on the scratch file from its creation
  bool lockRequired = true;           // false: where no lock can be had, the file goes unmarked
  mode_t mode = 0666;                 // before the umask; likeFd's mode wins
};

class NewFile {
 public:
  NewFile() = default;
  ~NewFile();  // closes the file and, unless it was put in place, removes the scratch file
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the scratch file beside `name`, open for reading and writing.
  Status begin(const std::string& name, const NewFileOptions& options = {});
  // The same, for a file that will replace what `name` names now: the new one takes its mode,
  // owner and group, and a symbolic link stays a link (its target is replaced). A file system
  // that takes no lock is no obstacle.
  Status beginReplacing(const std::string& name);
  int fd() const { return fd_; }

  Status write(std::string_view bytes, off_t at);

  // Syncs the file, renames it over `name` (Replace) or links it to `name` (KeepExisting: a file
  // already named so stays, and `existed` says so), and syncs the folder.
  enum class Placement { Replace, KeepExisting };
  Status putInPlace(Placement placement, bool* existed = nullptr);
  // Syncs the file and gives it the first name of nameFor(first), nameFor(first + 1), ... that
  // names nothing (never replacing one); `used` is the number of the name given.
  Status putAtFreeName(const std::function<std::string(int)>& nameFor, int first, int& used);

  // The descriptor passes to the caller, its locks with it (after putting the file in place).
  int releaseFd();

 private:
  // Links the file to `name` unless it names something (then `taken`); where the file system
  // makes no links, renames it there when nothing is named so.
  Status placeUnlessTaken(const std::string& name, bool& taken);
  Status placed(const std::string& name);

  std::string name_;
  std::string scratch_;
  int fd_ = -1;
};

// Replaces the file `name` by one holding `bytes` (beginReplacing, write, putInPlace): readers see
// the old file or the whole new one.
Status replaceWith(const std::string& name, std::string_view bytes);

// The file a replacement must take the place of: the target of a symbolic link, so the link
// stays a link; the path itself when it names no file yet.
std::string replacedFile(const std::string& path);

// Gives the file open on fd the mode, owner and group of the one open on likeFd (the owner only
// where this user may set it).
void takeOwnershipOf(int fd, int likeFd);

// The scratch files beside `name` whose writer is gone: its process no longer runs here and no
// open file holds the byte it locks (a writer on another machine of the network does). By path.
std::vector<std::string> abandonedScratchOf(const std::string& name, off_t heldByte = locks::kOpenMarker);

}  // namespace engine
