/*
 * Saves area and record number, and goes back there at scope end.
 */
#include "store/kept_record.h"

namespace store {

// Without a table the number is 0, and the destructor moves the pointer only when the area has a
// table open.
KeptRecord::KeptRecord(engine::Workspace& w) : w_(w), area_(w.currentArea()), recno_(w.used() ? w.recno() : 0) {}

KeptRecord::~KeptRecord() {
  w_.select(area_);
  if (w_.used()) w_.go(recno_);
}

}  // namespace store
