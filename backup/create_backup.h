// "criar": one archive of the shop, taken as of one instant while stations keep working,
// written into the destination folder, then the older archives beyond the number to keep
// removed. The working folder is the shop folder.
#pragma once

#include <ctime>
#include <ostream>
#include <string>

#include "backup/snapshot.h"

namespace backup {

struct CreateOptions {
  std::string destination;
  int keep = 0;            // 0: every archive stays
  std::time_t now = 0;     // 0: the system's time
  bool progress = false;   // a progress bar on err
  SnapshotOptions snapshot;
};

// Answers the exit code: 0 with the archive written, 1 when refused or failed (nothing left
// under an archive's name); the lines for the operator on out and err.
int createBackup(const CreateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace backup
