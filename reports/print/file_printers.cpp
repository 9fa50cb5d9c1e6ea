#include "reports/print/file_printers.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace print {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kScratchPrefix = ".job-";
constexpr std::string_view kScratchSuffix = ".tmp";

double monotonic() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A write lock on the whole file, held through its open file description (not the process), so
// a station on another machine of the network sees it too. Answers whether it was taken.
bool lockWhole(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// The job scratch files in the folder whose writer is gone: its process no longer runs here
// and nobody holds its lock (a writer on another machine does).
std::vector<std::string> abandonedScratch(const fs::path& folder) {
  std::vector<std::string> out;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (!name.starts_with(kScratchPrefix) || !name.ends_with(kScratchSuffix)) continue;
    const long pid = std::atol(e->d_name + kScratchPrefix.size());
    if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;  // still running here
    const std::string path = (folder / name).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (lockWhole(fd)) out.push_back(path);
    ::close(fd);
  }
  ::closedir(dir);
  return out;
}

// Writes all of `bytes` to `fd`, through short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The title as a safe part of a file name: letters, digits, '-' and '_' kept, the rest '_'.
std::string fileNamePart(const std::string& title) {
  std::string out;
  for (unsigned char c : title) out += (std::isalnum(c) && c < 128) || c == '-' ? char(c) : '_';
  return out.empty() ? "job" : out;
}

// The number after the highest job number already in the folder.
long nextJobNumber(const fs::path& folder) {
  long highest = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 7 || name[6] != '-') continue;
    long n = 0;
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
  for (const std::string& scratch : abandonedScratch(folder_)) ::unlink(scratch.c_str());
  return {};
}

PrintStatus FolderPrinter::endJob() {
  const fs::path folder(folder_);
  const std::string temp =
      (folder / (std::string(kScratchPrefix) + std::to_string(::getpid()) + std::string(kScratchSuffix))).string();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return PrintStatus::failure(reasonFor(errno));
  lockWhole(fd);  // without a lock the file only looks abandoned sooner to other machines
  const bool written = writeAll(fd, job_) && ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    return PrintStatus::failure(reasonFor(err));
  }
  // link() never replaces an existing name: a number taken meanwhile by another station is
  // skipped and the next one tried.
  for (long n = nextJobNumber(folder);; ++n) {
    char number[32];
    std::snprintf(number, sizeof number, "%06ld-", n);
    const std::string target = (folder / (number + fileNamePart(title_) + extension_)).string();
    if (::link(temp.c_str(), target.c_str()) == 0) break;
    if (errno != EEXIST) {
      const int err = errno;
      ::unlink(temp.c_str());
      return PrintStatus::failure(reasonFor(err));
    }
  }
  ::unlink(temp.c_str());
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
      const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
      if (fd >= 0) return fd;
      const int err = errno;
      if (err == EINTR) continue;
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
