// The archive of the ten tables: their images checked as tables, the manifest written for them
// (program, time, station, why; each table's records, size and SHA-256), and the zip archive
// of the tables and the manifest (the last entry: its sums are worked out while the tables are
// compressed), built in memory so that its size is known before a byte of it is written to the
// destination.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "backup/manifest.h"
#include "backup/zip_archive.h"

namespace backup {

struct BuiltArchive {
  Manifest manifest;
  std::string zip;
};

// What an archive does with a damaged table: refuse it (its reason in `problem`), or archive
// it as it is, with the records the engine would see, so that it can still be looked at.
enum class DamagedTables { Refuse, Keep };

// `images` holds the bytes of each table in area order, as the engine reads them.
bool buildArchive(const std::vector<std::string>& images, std::time_t when, const std::string& reason,
                  DamagedTables damaged, BuiltArchive& out, std::string& problem, const Progressed& progressed = {});

// Whether the archive reads back (through the same reader verificar uses) as the manifest and
// the images it was built from, byte for byte. Empty when it does; else what differs.
std::string builtArchiveProblem(const BuiltArchive& built, const std::vector<std::string>& images);

// The station that made an archive: the machine, the user and the process.
std::string thisStation();

// "2026-12-15 18:30:00" in local time.
std::string localTimeText(std::time_t when);

}  // namespace backup
