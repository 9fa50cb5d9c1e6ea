// A progress bar on the standard error of a terminal while tables are copied, compressed,
// written or restored: the bytes done of the total and the rate. Where the output is not a
// terminal (cron, a pipe, a file) it draws nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace backup {

class Progress {
 public:
  // Draws on `out` only when `terminal`.
  Progress(std::ostream& out, bool terminal, std::string label, std::uint64_t total);
  ~Progress();  // the bar drawn once more as far as the work got, the line ended
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void update(std::uint64_t done);

  // The line as drawn for `done` bytes after `seconds`.
  static std::string line(const std::string& label, std::uint64_t done, std::uint64_t total, double seconds);

 private:
  void draw(std::uint64_t done);

  std::ostream& out_;
  bool terminal_;
  std::string label_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::chrono::steady_clock::time_point start_, lastDraw_;
  bool drawn_ = false;
};

}  // namespace backup
