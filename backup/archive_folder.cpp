/*
 * Ties an archive's file name to its time and sequence, and uses that to pick archives out of a
 * folder. parseArchiveName is the one test of what counts as an archive: archivesIn applies it to
 * whole names, removeAbandonedScratch to the part before the scratch mark. A change to the format
 * in archiveName therefore has to be made in the parser as well.
 */
#include "backup/archive_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "backup/text.h"
#include "engine/file_system.h"

namespace backup {
namespace {

constexpr std::string_view kPrefix = "estoque-";
constexpr std::string_view kExtension = ".zip";
constexpr std::string_view kScratchMark = ".~";

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  engine::fileSystem().list(folder, names);
  return names;
}

// Signal 0 only tests for the process. ESRCH alone means gone, since EPERM means it exists under
// another user; zero and negative numbers would address process groups, so they are turned away
// first.
bool processGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

std::string archiveName(std::time_t when, int sequence) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[64];
  std::snprintf(text, sizeof text, "estoque-%04d-%02d-%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name = text;
  if (sequence > 1) name += "-" + std::to_string(sequence);
  return name + std::string(kExtension);
}

std::optional<ArchiveFile> parseArchiveName(const std::string& name) {
  std::tm local{};
  int sequence = 1, used = 0;
  const int n = std::sscanf(name.c_str(), "estoque-%4d-%2d-%2d-%2d%2d%2d%n", &local.tm_year, &local.tm_mon,
                            &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &used);
  // %n is not counted in the result, so a full match gives 6. For
  // "estoque-2026-12-15-183000-2.zip", used is 25 and the rest is "-2.zip".
  if (n != 6) return std::nullopt;
  std::string rest = name.substr(static_cast<std::size_t>(used));
  if (rest.size() > kExtension.size() && rest[0] == '-') {
    char* end = nullptr;
    sequence = static_cast<int>(std::strtol(rest.c_str() + 1, &end, 10));
    rest = end;
    // The first archive of a second carries no number, so "-1" is refused; "-x" reads as 0 and is
    // refused too.
    if (sequence < 2) return std::nullopt;
  }
  if (rest != kExtension) return std::nullopt;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // Lets mktime work out whether summer time applied on that date.
  local.tm_isdst = -1;
  ArchiveFile a;
  a.name = name;
  a.when = std::mktime(&local);
  a.sequence = sequence;
  return a;
}

std::vector<ArchiveFile> archivesIn(const std::string& folder) {
  std::vector<ArchiveFile> found;
  for (const std::string& name : namesIn(folder)) {
    std::optional<ArchiveFile> a = parseArchiveName(name);
    struct stat st {};
    // A folder can bear an archive's name, so only regular files are taken.
    if (!a || ::stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    a->path = folder + "/" + name;
    a->size = static_cast<std::uint64_t>(st.st_size);
    found.push_back(std::move(*a));
  }
  std::sort(found.begin(), found.end(), [](const ArchiveFile& x, const ArchiveFile& y) {
    return x.when != y.when ? x.when > y.when : x.sequence > y.sequence;
  });
  return found;
}

std::string destinationProblem(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return "o destino " + folder + " " + errnoText(errno);
  if (!S_ISDIR(st.st_mode)) return "o destino " + folder + " não é uma pasta";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "não é possível gravar no destino " + folder + ": " + errnoText(errno);
  return {};
}

std::optional<std::uint64_t> freeBytesIn(const std::string& folder) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
  // Widened before multiplying, so that the product is worked out in 64 bits.
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

void removeAbandonedScratch(const std::string& folder) {
  for (const std::string& name : namesIn(folder)) {
    const std::size_t mark = name.rfind(kScratchMark);
    if (mark == std::string::npos || !name.starts_with(kPrefix)) continue;
    if (!parseArchiveName(name.substr(0, mark))) continue;
    // For "….zip.~4242-1" atol stops at the second dash and gives 4242. A tail without digits
    // gives 0, which processGone rejects, so the file stays.
    if (processGone(std::atol(name.c_str() + mark + kScratchMark.size()))) engine::fileSystem().remove(folder + "/" + name);
  }
}

}  // namespace backup
