// The record a screen stands on, kept across something that runs through its table.
#pragma once

#include "engine/workspace.h"

namespace store {

// Remembers the current area and its record; when the scope ends, that area is current again
// on that record. A listing leaves the pointer past the last record, and the register that ran
// it must find its highlighted record there again: for its grid, and for the card printed
// next from the same print menu.
class KeptRecord {
 public:
  explicit KeptRecord(engine::Workspace& w = engine::db());
  ~KeptRecord();
  KeptRecord(const KeptRecord&) = delete;
  KeptRecord& operator=(const KeptRecord&) = delete;

 private:
  engine::Workspace& w_;
  int area_;
  long recno_;
};

}  // namespace store
