// Start-up open of the ten tables and the resting view every area returns to.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "engine/workspace.h"
#include "store/catalogue.h"

namespace store {

inline constexpr std::string_view kRestingFilterText = "!deleted()";

// The DOS error of a file another station holds: what the long wait at start-up reports.
inline constexpr int kSharingViolation = 32;

struct DatainitOptions {
  // How long the shared open waits while another station holds a table exclusively (it does
  // so only while it compacts the table) before the error handler is asked.
  std::chrono::steady_clock::duration longWait = std::chrono::seconds(60);
  // Told once per table that the shared open waits for another station.
  std::function<void(const TableDef&)> waiting;
};

// Opens every table of the catalogue in its own area, in area order. Scratch copies a killed
// compaction left beside a table are removed. A table this station can open exclusively is
// first compacted (orc: emptied) when it holds something to remove (see startup_compaction.h),
// and with the goods table held so, what a killed re-organisation left is removed; a table that
// another station holds open is left as it is. Every area then stays open shared under the
// resting filter, and config holds at least one record.
// The shared open waits while another station compacts the table; other open failures go to
// the error hook.
void DATAINIT(engine::Workspace& w = engine::db(), const DatainitOptions& options = {});

// Puts the current area back to its resting view: every record without the delete flag.
void setRestingFilter(engine::Workspace& w = engine::db());

}  // namespace store
