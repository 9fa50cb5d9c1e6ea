// Waiting for another station's lock: in the kernel's queue of the lock, told to whoever shows
// the screen, and endable.
//
// The engine has no screen. A wait that is not granted at once is told to the observer the
// toolkit installs (as it installs the error hook): before the station blocks, and then about
// five times a second for as long as the wait lasts, so the observer can say what the station
// waits for and end the program on a hang-up or a termination request. Between two looks the
// station sleeps in the kernel's request for the lock (F_OFD_SETLKW), so it never polls and
// keeps its place among the waiters; a timer signal to the waiting thread alone wakes it for
// the look.
#pragma once

#include <sys/types.h>

#include <string>

#include "engine/byte_locks.h"

namespace engine {

// What a station waits for.
struct LockWait {
  enum class Kind {
    Record,   // a record another station holds (record: its number)
    Append,   // a table's append lock, held by a station adding records
    Booking,  // a booking that another station is finishing (file: its journal)
    Open,     // a table another station holds exclusively while it compacts it
  };
  Kind kind = Kind::Record;
  std::string file;     // the table (or journal) file
  long record = 0;      // Record only
  double seconds = 0;   // how long the station has waited so far, in real time
};

class LockWaitObserver {
 public:
  virtual ~LockWaitObserver() = default;
  // The lock was not granted at once: the station is about to block.
  virtual void begins(const LockWait&) {}
  // Called at every look while the wait lasts; may end the program (the wait leaves no lock).
  virtual void lasts(const LockWait&) {}
  // The wait that began is over (the lock granted, or refused by the system).
  virtual void ends(const LockWait&) {}
};

// The observer of every wait; nullptr (the start) makes waits silent. Not owned.
void setLockWaitObserver(LockWaitObserver* observer);
LockWaitObserver* lockWaitObserver();

// Takes the lock on `offset` of fd, waiting for as long as another open file holds it, told to
// the observer. Answers 0, or an errno when the lock cannot be had at all.
int waitForLock(int fd, off_t offset, locks::Kind kind, LockWait what);

// Seconds between two looks of a wait at the observer.
inline constexpr double kLockWaitLook = 0.2;

}  // namespace engine
