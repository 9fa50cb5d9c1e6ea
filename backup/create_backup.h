// "criar": one archive of the shop, taken as of one instant while stations keep working,
// written into the destination folder, then the older archives beyond the number to keep
// removed. The working folder is the shop folder.
#pragma once

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>

#include "backup/snapshot.h"

namespace backup {

// Where the time of one run went (for the benchmark).
struct CreateFigures {
  double snapshotSeconds = 0;  // the copy of the tables, retries included
  double lockedSeconds = 0;    // how long the last attempt held the stations off
  int attempts = 0;
  double compressSeconds = 0;  // the archive built and checked in memory
  double writeSeconds = 0;     // written, synced, read back and renamed
  std::uint64_t tableBytes = 0, archiveBytes = 0;
  std::string path;
};

struct CreateOptions {
  std::string destination;
  int keep = 0;            // 0: every archive stays
  std::time_t now = 0;     // 0: the system's time
  bool progress = false;   // a progress bar on err
  SnapshotOptions snapshot;
  CreateFigures* figures = nullptr;  // filled when given
};

// Answers the exit code: 0 with the archive written, 1 when refused or failed (nothing left
// under an archive's name); the lines for the operator on out and err.
int createBackup(const CreateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace backup
