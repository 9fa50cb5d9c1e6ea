// Start-up open of the ten tables and the resting view every area returns to.
#pragma once

#include <string_view>

#include "store/engine/workspace.h"

namespace store {

inline constexpr std::string_view kRestingFilterText = "!deleted()";

// Opens every table of the catalogue in its own area, in area order. A table this station can
// open exclusively is first compacted (orc: emptied); one that another station holds open is
// left as it is. Every area then stays open shared under the resting filter, and config holds
// at least one record. Sharing conflicts are silent; other open failures go to the error hook.
void DATAINIT(engine::Workspace& w = engine::db());

// Puts the current area back to its resting view: every record without the delete flag.
void setRestingFilter(engine::Workspace& w = engine::db());

}  // namespace store
