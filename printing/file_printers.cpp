#include "printing/file_printers.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/file_system.h"
#include "engine/new_file.h"

namespace print {

namespace fs = std::filesystem;

namespace {

// A job is written beside the folder's jobs as ".job.~PID-n" (engine/new_file.h).
constexpr std::string_view kScratchStem = ".job";

double monotonic() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The title as a safe part of a file name: letters, digits, '-' and '_' kept, the rest '_'.
std::string fileNamePart(const std::string& title) {
  std::string out;
  for (unsigned char c : title) out += (std::isalnum(c) && c < 128) || c == '-' ? char(c) : '_';
  return out.empty() ? "job" : out;
}

// The number after the highest job number already in the folder.
int nextJobNumber(const fs::path& folder) {
  int highest = 0;
  std::vector<std::string> names;
  engine::fileSystem().list(folder.string(), names);
  for (const std::string& name : names) {
    if (name.size() < 7 || name[6] != '-') continue;
    int n = 0;
    bool digits = true;
    for (int i = 0; i < 6; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) digits = false;
      n = n * 10 + (name[i] - '0');
    }
    if (digits && n > highest) highest = n;
  }
  return highest + 1;
}

}  // namespace

bool FolderPrinter::ready() {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  return fs::is_directory(folder_, ec) && ::access(folder_.c_str(), W_OK | X_OK) == 0;
}

PrintStatus FolderPrinter::startJob(const std::string& title) {
  title_ = title;
  job_.clear();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return PrintStatus::failure(reasonFor(ec.value()));
  for (const std::string& scratch : engine::abandonedScratchOf((fs::path(folder_) / kScratchStem).string()))
    engine::fileSystem().remove(scratch);
  return {};
}

// Numbers taken meanwhile by another station are skipped: the job takes the next free one.
PrintStatus FolderPrinter::endJob() {
  const fs::path folder(folder_);
  engine::NewFileOptions options;
  options.mode = 0644;
  options.lockRequired = false;  // without a lock the file only looks abandoned sooner to other machines
  engine::NewFile file;
  engine::Status s = file.begin((folder / kScratchStem).string(), options);
  if (s.ok()) s = file.write(job_, 0);
  const auto nameFor = [&](int n) {
    char number[32];
    std::snprintf(number, sizeof number, "%06d-", n);
    return (folder / (number + fileNamePart(title_) + extension_)).string();
  };
  int number = 0;
  if (s.ok()) s = file.putAtFreeName(nameFor, nextJobNumber(folder), number);
  if (!s.ok()) return PrintStatus::failure(reasonFor(s.osCode));
  job_.clear();
  return {};
}

bool PathPrinter::ready() {
  std::error_code ec;
  if (fs::exists(path_, ec)) return ::access(path_.c_str(), W_OK) == 0;
  fs::path parent = fs::path(path_).parent_path();
  if (parent.empty()) parent = ".";
  return ::access(parent.c_str(), W_OK | X_OK) == 0;
}

PrintStatus PathPrinter::endJob() {
  const std::string job = std::move(job_);
  job_.clear();
  PrintStatus status;
  const int fd = openDevice(status);
  if (fd < 0) return status;
  status = send(fd, job);
  ::close(fd);
  return status;
}

// Opened for appending without blocking: a pipe nobody reads or a device that is not there
// answers at once, and is tried again every tenth of a second up to the time limit.
int PathPrinter::openDevice(PrintStatus& status) {
  for (;;) {
    const double deadline = monotonic() + timeLimit_;
    for (;;) {
      const int fd = engine::fileSystem().open(path_, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0644);
      if (fd >= 0) return fd;
      const int err = -fd;
      if (err != ENXIO && err != EAGAIN && err != EBUSY) {
        status = PrintStatus::failure(reasonFor(err));
        return -1;
      }
      if (monotonic() >= deadline) break;
      ::poll(nullptr, 0, 100);
    }
    if (!askWhenStalled()) {
      status = PrintStatus::gaveUp();
      return -1;
    }
  }
}

// The time limit counts from the last byte the device took, so a slow printer that keeps
// taking bytes is never asked about.
PrintStatus PathPrinter::send(int fd, std::string_view bytes) {
  double deadline = monotonic() + timeLimit_;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = monotonic() + timeLimit_;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return PrintStatus::failure(reasonFor(errno));
    const double left = deadline - monotonic();
    if (left > 0) {
      struct pollfd p = {fd, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(left * 1000) + 1);
      continue;
    }
    if (!askWhenStalled()) return PrintStatus::gaveUp();
    deadline = monotonic() + timeLimit_;
  }
  return {};
}

}  // namespace print
