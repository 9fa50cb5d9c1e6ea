// The ten tables of a shop replaced all or nothing (a restore from a backup archive), across a
// failure or a crash at any step.
//
// Protocol (doc/locks.md, "Restore"): the caller holds every table exclusively and has written
// each new table beside its table as "<table>.~TAG-novo", complete, synced and with its open
// marker locked exclusively. The old contents are kept beside as "<table>.~TAG-anterior" (a hard
// link, or a synced copy where the file system has none). Then the replacement journal
// "dados/restauracao.jnl" is put in place whole (written beside, synced, renamed), locked by its
// writer for as long as it lives: from then on the replacement goes forward. Each new file is
// renamed over its table, the kept files and the journal are removed. A failure of a rename puts
// the journal's direction to "desfazer" first (again written beside and renamed) and then the
// kept files back. A process killed in between leaves the journal: the next start-up of any
// station, the next restore and the next backup finish the replacement in the direction it
// names, so the shop holds either every old table or every new one, never a mix.
#pragma once

#include <string>
#include <vector>

#include "engine/status.h"

namespace store {

// The journal of a replacement, beside the tables (host path, relative to the shop folder).
std::string replacementJournalPath();

// The new and the kept contents of a table during a replacement tagged `tag` (the replacing
// process's id), beside the file that holds the table (a symbolic link's target).
std::string freshFileOf(const std::string& tableFile, const std::string& tag);
std::string keptFileOf(const std::string& tableFile, const std::string& tag);

enum class Replaced {
  All,         // every table holds its new contents
  None,        // every table holds its old contents (the fresh files are the caller's to remove)
  Unfinished,  // the way back failed too: the journal stays for the next attempt to finish
};

struct ReplaceResult {
  Replaced outcome = Replaced::All;
  engine::Status status;  // what failed, when something did
};

// Puts the fresh file of every table in its place, all or none. `tables` are the host paths
// of the tables as the program names them ("dados/estoque.dbf").
ReplaceResult replaceTables(const std::vector<std::string>& tables, const std::string& tag);

// Finishes, in the direction its journal names, a replacement that a process killed midway
// left; waits while a live process is replacing. Nothing to do (one failed open) when there is
// no journal. Failures go to the error hook (retry or give up; the journal then stays).
void finishTableReplacement();

}  // namespace store
