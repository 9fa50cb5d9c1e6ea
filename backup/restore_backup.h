// "restaurar": the shop's tables replaced by those of an archive, all or nothing.
//
// The archive is verified first. A folder without a shop becomes one (the layout of
// estoque-instalar). In a live shop no station may have a table open: every table is held
// exclusively for the whole restore, or nothing happens and the table in use is named. The
// current tables are first saved as an archive of their own, so a restore can be undone with
// another. The new tables are written beside the old ones and put in their place by the
// replacement of store/table_replacement.h: a failure puts the old ones back, a crash is
// finished by the next start-up, restore or backup.
#pragma once

#include <ctime>
#include <ostream>
#include <string>

namespace backup {

struct RestoreOptions {
  std::string archive;      // the archive to restore
  std::string destination;  // where the current tables are saved first
  std::string dataFolder;   // the installation's share/estoque (the wallpaper of a new shop)
  std::time_t now = 0;      // 0: the system's time
  bool progress = false;
};

// Runs in the shop folder (the working folder). Answers the exit code: 0 restored, 1 refused or
// failed.
int restoreBackup(const RestoreOptions& options, std::ostream& out, std::ostream& err);

}  // namespace backup
