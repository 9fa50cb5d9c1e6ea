// What the exclusive start-up compaction removes from a table, and the compaction itself, made
// only when the table holds something to remove: a start-up with nothing to remove writes
// nothing (a full disk or a read-only folder then says nothing either).
#pragma once

#include "engine/workspace.h"
#include "store/catalogue.h"

namespace store {

// With the table `t` open exclusively in the current area (nobody else can be filling one of its
// records): removes the records carrying the delete flag (orc: every record), the records of a
// register that hold nothing but their code (a station killed with its new-record form open, or
// between a raw-grid append and its value, left them), and whatever an unfinished append left
// after the records the header counts. Whole records dropped that way are noted in error.log.
// A table holding none of these is left as it is.
void compactAtStartUp(engine::Workspace& w, const TableDef& t);

// Notes in error.log (through the engine's notice hook) that `count` whole records of the table
// lay beyond its header count and were dropped by a rewrite of the table.
void noteRecordsDropped(const TableDef& t, long count);

}  // namespace store
