// Printers that write files: a folder that receives one new file per job, and a device or file
// path that every job is appended to.
#pragma once

#include <string>

#include "printing/printer.h"

namespace print {

// Jobs land in FOLDER as 000001-TITLE.prn, 000002-..., in printing order (one numbering for
// every extension in the folder). Each is written to a hidden scratch file (.job.~PID-n, locked
// while it is written), synced and then linked to its name (engine/new_file.h), so a
// reader never sees half a job and an earlier job (also another station's) is never
// overwritten. A scratch file that a killed station left is removed by the next job: its
// process is gone from this machine and no station holds its lock.
class FolderPrinter final : public Printer {
 public:
  explicit FolderPrinter(std::string folder, std::string extension = ".prn")
      : folder_(std::move(folder)), extension_(std::move(extension)) {}
  bool ready() override;
  PrintStatus startJob(const std::string& title) override;
  void write(std::string_view bytes) override { job_ += bytes; }
  PrintStatus endJob() override;

 private:
  std::string folder_;
  std::string extension_;
  std::string title_;
  std::string job_;
};

// A device (/dev/usb/lp0) or a file, opened for appending per job and written in one go. A
// device that takes nothing (a printer switched off, a pipe nobody reads) is waited for at most
// the time limit at a stretch; then askWhenStalled() decides between waiting on and abandoning
// the job.
class PathPrinter final : public Printer {
 public:
  static constexpr double kTimeLimit = 10.0;  // seconds
  explicit PathPrinter(std::string path, double timeLimit = kTimeLimit)
      : path_(std::move(path)), timeLimit_(timeLimit) {}
  bool ready() override;
  PrintStatus startJob(const std::string&) override { job_.clear(); return {}; }
  void write(std::string_view bytes) override { job_ += bytes; }
  PrintStatus endJob() override;

 private:
  int openDevice(PrintStatus& status);
  PrintStatus send(int fd, std::string_view bytes);

  std::string path_;
  double timeLimit_;
  std::string job_;
};

}  // namespace print
