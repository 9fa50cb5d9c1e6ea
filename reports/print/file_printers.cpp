#include "reports/print/file_printers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace print {

namespace fs = std::filesystem;

namespace {

std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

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
  if (ec) return PrintStatus::failure(folder_ + ": " + ec.message());
  return {};
}

PrintStatus FolderPrinter::endJob() {
  const fs::path folder(folder_);
  const std::string temp = (folder / (".job-" + std::to_string(::getpid()) + ".tmp")).string();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return PrintStatus::failure(reason(temp));
  const bool written = writeAll(fd, job_) && ::fsync(fd) == 0;
  const std::string why = reason(temp);
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    return PrintStatus::failure(why);
  }
  // link() never replaces an existing name: a number taken meanwhile by another station is
  // skipped and the next one tried.
  for (long n = nextJobNumber(folder);; ++n) {
    char number[32];
    std::snprintf(number, sizeof number, "%06ld-", n);
    const std::string target = (folder / (number + fileNamePart(title_) + extension_)).string();
    if (::link(temp.c_str(), target.c_str()) == 0) break;
    if (errno != EEXIST) {
      const std::string failed = reason(target);
      ::unlink(temp.c_str());
      return PrintStatus::failure(failed);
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
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return PrintStatus::failure(reason(path_));
  const bool written = writeAll(fd, job_);
  const std::string why = reason(path_);
  ::close(fd);
  job_.clear();
  return written ? PrintStatus{} : PrintStatus::failure(why);
}

}  // namespace print
