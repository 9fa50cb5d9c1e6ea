// The folder that receives the archives (a USB stick's mount point, drive A: by default):
// the archives' names, the list of the archives there, whether an archive can be written, and
// the scratch files of runs that were killed.
//
// An archive is named by its local date and time, "estoque-2026-12-15-183000.zip", with "-2",
// "-3", ... before ".zip" when that second already has one. While it is written it is named
// "<name>.~PID-n" (engine/new_file.h) and only given its name once it is whole on disk.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace backup {

std::string archiveName(std::time_t when, int sequence = 1);

struct ArchiveFile {
  std::string name;
  std::string path;
  std::time_t when = 0;
  int sequence = 1;
  std::uint64_t size = 0;
};

// When the name is an archive's name: its time and sequence.
std::optional<ArchiveFile> parseArchiveName(const std::string& name);

// The archives in the folder, newest first.
std::vector<ArchiveFile> archivesIn(const std::string& folder);

// Why the folder cannot receive an archive (missing, not a folder, not writable); empty when
// it can.
std::string destinationProblem(const std::string& folder);

// The bytes this user may still write in the folder's file system; nullopt when unknown.
std::optional<std::uint64_t> freeBytesIn(const std::string& folder);

// Removes the scratch files of runs whose process is gone.
void removeAbandonedScratch(const std::string& folder);

}  // namespace backup
