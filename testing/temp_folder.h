// Test support: a fresh folder of its own, removed with everything in it when the object goes.
// Header only: tests and benchmarks include it; the program does not.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace core::testing {

class TempFolder {
 public:
  enum class Storage { Disk, Memory };

  // A new folder named prefix-XXXXXX under /tmp, or under /dev/shm for Memory when the machine
  // has it (for tests that sync many writes).
  explicit TempFolder(const std::string& prefix, Storage storage = Storage::Disk) {
    const bool memory = storage == Storage::Memory && access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(memory ? "/dev/shm/" : "/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // Makes the folder the working folder until the object goes (tables are addressed relative
  // to it, as the program addresses them in the shop's folder).
  void enter() {
    if (previous_.empty()) previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace core::testing
