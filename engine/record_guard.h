// What a station must settle before it may change records, asked by the engine at the two
// moments a station becomes able to change records: every record lock it is granted in a shared
// table, and every exclusive open. The store installs the guard of unfinished bookings
// (store/journal.h): a booking a gone station left half done is finished before anybody changes
// one of its records, whatever the screen that asks for the lock.
//
// When the guard has something to settle at a record lock, the station gives back every record
// lock it holds (the station settling may need them), the guard settles, and the station takes
// its locks again in the order it first took them, each record read again. At an exclusive
// open the guard settles first, and the open is refused as a sharing conflict when something is
// still left unsettled once the table is held.
#pragma once

#include <vector>

namespace engine {

// A record lock a station holds: its work area and record number.
struct HeldLock {
  int area = 0;
  long record = 0;
  friend bool operator==(const HeldLock&, const HeldLock&) = default;
};

class RecordGuard {
 public:
  virtual ~RecordGuard() = default;
  // Whether something must be settled before a station holding `held` changes records. Cheap:
  // it is asked at every lock.
  virtual bool pending(const std::vector<HeldLock>& held) = 0;
  // Settles it, while the station holds no record lock (it held `held` before); false when it
  // could not be settled whole.
  virtual bool settle(const std::vector<HeldLock>& held) = 0;
};

// The guard asked by every workspace; nullptr (the start) asks nothing. Not owned.
void setRecordGuard(RecordGuard* guard);
RecordGuard* recordGuard();

}  // namespace engine
