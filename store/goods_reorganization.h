// The goods re-organisation: the goods table rewritten compacted and in name order (case
// ignored), so the goods browser and reports, which show the file's order, list goods
// alphabetically again. Its screen is ORGANIZAR (maintenance/reorganization_screen.h).
//
// The old file is never touched: the sorted copy of the live records is written in full to the
// scratch table "backup.dbf" in the working folder and synced, and then renamed over
// dados/estoque.dbf in one step, all while this station holds the table exclusively. Any
// failure leaves the old table as it was and comes back as a result the screen words.
#pragma once


#include "engine/workspace.h"

namespace store {

// How the rewrite ended.
struct ReorganizeResult {
  enum Kind { Done, InUse, Failed } kind = Done;
  int osCode = 0;     // for Failed: the operating system's error, 0 when none
  bool reading = false;  // for Failed: the goods file itself could not be read
};

// The data part: needs area 1 open; leaves it open shared under the resting filter and
// selected, whatever happened.
ReorganizeResult reorganizeGoods(engine::Workspace& w = engine::db());

}  // namespace store
