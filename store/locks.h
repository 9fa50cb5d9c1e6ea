// The record-lock bracket around every write: R_LOCK, assign fields, U_LOCK. All three act on
// the current area and its current record. A station holds at most one record lock per table
// through them, because taking a lock gives back the station's other locks on that table.
#pragma once

#include "engine/workspace.h"

namespace store {

// Takes the current record's lock, waiting in the kernel for as long as another station holds
// it; answers true at once when this station already holds it. Always true.
bool R_LOCK(engine::Workspace& w = engine::db());

// Writes any change to the current record, re-reads it in place and gives back every lock this
// station holds on the table. With no lock held it only re-reads the record. Always true.
bool U_LOCK(engine::Workspace& w = engine::db());

// Sets the delete flag of the current record under its own lock. Nothing happens at the end
// position (an empty view has no record to delete).
void NET_DEL(engine::Workspace& w = engine::db());

}  // namespace store
