// Test support: names the file a step of the file system serves, and fails chosen steps as the
// operating system would (a full disk, an I/O error, a refused rename, read or lock).
#pragma once

#include <unistd.h>

#include <cctype>
#include <memory>
#include <string>

#include "engine/new_file.h"
#include "testing/faulty_file_system.h"

namespace engine::testing {

// The file an open descriptor names now.
inline std::string pathOfFd(int fd) {
  char target[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The file a step serves: the new name of a rename, the file opened, created, removed or
// listed, the file open on a read, write, sync or lock. A scratch file "<file>.~PID-n" serves
// <file>, the file it will become.
inline std::string stepFile(const faults::Step& step) {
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
  FailingSteps(faults::Op op, int err, std::string fileEnd = "")
      : failed_(std::make_shared<int>(0)),
        faults_([op, err, fileEnd = std::move(fileEnd), failed = failed_](const faults::Step& step) {
          if (step.op != op || !stepFile(step).ends_with(fileEnd)) return faults::Answer{};
          ++*failed;
          return faults::Answer{faults::Fault::Fail, err};
        }) {}
  FailingSteps(const FailingSteps&) = delete;
  FailingSteps& operator=(const FailingSteps&) = delete;

  int failed() const { return *failed_; }  // how many steps were failed so far

 private:
  std::shared_ptr<int> failed_;
  faults::ScopedFaults faults_;  // over the faults already in place
};

}  // namespace engine::testing
