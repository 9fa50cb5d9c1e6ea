#include "store/locks.h"

namespace store {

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
