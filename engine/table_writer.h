// Writes a whole table file next to its final name and moves it into place only when every
// byte is on disk: header, records, 0x1A, fsync, then rename (or link, to never overwrite).
#pragma once

#include <string>
#include <vector>

#include "engine/new_file.h"
#include "engine/status.h"
#include "engine/workspace.h"

namespace engine {

// What finishing a table does when its final name already names a file.
enum class OnExisting { Replace, Keep };

class TableWriter {
 public:
  TableWriter() = default;
  ~TableWriter();  // removes the scratch file when not finished
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  // Starts the scratch file "<final>.~PID-n" beside the final one. With likeFd, the open file
  // to be replaced: the new file takes its mode, owner and group, and when finalPath is a
  // symbolic link the link's target is replaced, not the link.
  Status begin(const std::string& finalPath, const std::vector<FieldSpec>& fields, int likeFd = -1);
  Status add(const char* record);  // one record of the table's record length
  // Completes the file and moves it into place, or, told to keep an existing file and finding
  // one, leaves that file alone (keptExisting() says so afterwards).
  Status finish(OnExisting onExisting);
  bool keptExisting() const { return keptExisting_; }
  // The open descriptor of the finished file, handed to the caller, who closes it (the exclusive
  // open marker may already be locked on it); -1 when it was handed over already.
  int releaseFd() { return file_.releaseFd(); }
  int fd() const { return file_.fd(); }

 private:
  Status flushBuffer();
  NewFile file_;
  std::string buffer_;
  std::vector<FieldSpec> fields_;
  int recordLength_ = 0;
  std::uint32_t count_ = 0;
  std::size_t written_ = 0;  // bytes already written after the header
  bool keptExisting_ = false;
};

}  // namespace engine
