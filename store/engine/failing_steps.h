// Test support: names the file a step of the file layer serves, and fails chosen steps as the
// operating system would (a full disk, an I/O error, a refused rename).
#pragma once

#include <unistd.h>

#include <cctype>
#include <memory>
#include <string>

#include "store/engine/file_io.h"
#include "store/engine/table_writer.h"

namespace engine::testing {

// The file an open descriptor names now.
inline std::string pathOfFd(int fd) {
  char target[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The file a step serves: the new name of a rename, the file created, the file open on a write
// or sync. A scratch file "<file>.~PID-n" serves <file>, the file it will become.
inline std::string stepFile(const fileio::Step& step) {
  std::string file = step.path ? std::string(step.path) : pathOfFd(step.fd);
  const std::size_t mark = file.rfind(kScratchMark);
  const std::size_t pid = mark + std::char_traits<char>::length(kScratchMark);
  if (mark != std::string::npos && pid < file.size() && std::isdigit(static_cast<unsigned char>(file[pid])))
    file.erase(mark);
  return file;
}

// While in scope, every step of kind `op` on a file whose name ends with `fileEnd` ("" for
// any file) fails with `err`.
class FailingSteps {
 public:
  FailingSteps(fileio::Op op, int err, std::string fileEnd = "") : failed_(std::make_shared<int>(0)) {
    fileio::setHook([op, err, fileEnd = std::move(fileEnd), failed = failed_](const fileio::Step& step) {
      if (step.op != op || !stepFile(step).ends_with(fileEnd)) return fileio::Answer{};
      ++*failed;
      return fileio::Answer{fileio::Fault::Fail, err};
    });
  }
  ~FailingSteps() { fileio::setHook({}); }
  FailingSteps(const FailingSteps&) = delete;
  FailingSteps& operator=(const FailingSteps&) = delete;

  int failed() const { return *failed_; }  // how many steps were failed so far

 private:
  std::shared_ptr<int> failed_;
};

}  // namespace engine::testing
