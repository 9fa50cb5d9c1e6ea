// Work that a station or a restore killed midway left in the shop, finished before the tables
// are copied or replaced: a restore (store/table_replacement.h) and bookings
// (store/journal.h), each finished as start-up finishes it.
#pragma once

#include <string>

namespace backup {

// Empty when no restore is left half done (or it was finished); else why it could not be.
std::string finishLeftRestore();

enum class LeftBookings {
  Finished,  // none left
  Later,     // a table is held exclusively for a moment: try again
  Failed,    // the engine could not finish them: `problem` says why
};

// Finishes the bookings of stations that are gone, as start-up finishes them (a station of its
// own, opening the tables the journals name; a journal is finished only when all of them open).
LeftBookings finishLeftBookings(std::string& problem);

}  // namespace backup
