#include "store/locks.h"

#include "store/journal.h"

namespace store {
namespace {

// Every program that writes records through these helpers has its workspaces finish left
// bookings before they change a record.
[[maybe_unused]] const bool kGuarded = (guardRecordsWithJournals(), true);

}  // namespace

bool R_LOCK(engine::Workspace& w) {
  // waitLock blocks until granted; a refusal is only possible where no record can be locked.
  while (!w.waitLock()) {
    if (!w.used() || w.eof()) break;
  }
  return true;
}

bool U_LOCK(engine::Workspace& w) {
  w.skip(0);
  w.unlock();
  return true;
}

void NET_DEL(engine::Workspace& w) {
  R_LOCK(w);
  if (!w.eof()) w.deleteRecord();
  U_LOCK(w);
}

}  // namespace store
