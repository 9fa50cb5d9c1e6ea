// The start-up expiry check CARREGA, run once on the plain loading screen after the tables
// open: perishable goods near their expiry date are offered as a printed list and as a
// promotion of one percentage for all of them.
#pragma once

#include "core/date.h"
#include "engine/workspace.h"

namespace maintenance {

// Perishable ("S"), with an expiry date, and that date less seven days before `today`; goods
// already past their date count too. Reads the current record of `w`.
bool nearExpiry(engine::Workspace& w, const core::Date& today);

// Writes its lines with KTQOUT and reads single keys; leaves area 1 selected under its resting
// view. Every promotion is written under the goods item's lock.
void CARREGA();

}  // namespace maintenance
