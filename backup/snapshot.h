// The ten tables copied as of one instant while stations go on working.
//
// Protocol (doc/locks.md, "Backup snapshot"): with every table open shared (no compaction can
// run), the snapshot takes, without waiting, read locks on the append byte and on every record
// byte of the ten tables that no station holds. Then no station can append, and none can
// change a record it does not hold already: a booking that needs a record waits in the kernel
// until the copy is done. The file bytes are copied into memory, and the copy is kept only if
//   - no booking journal is left by a station that is gone (those are finished first) and no
//     journal holds a booking under way, and
//   - every record that stations held during the copy reads the same from the file afterwards
//     (a station that holds a record may write it at any time; a change caught in the middle
//     shows as a difference).
// Otherwise every lock is given back at once and the snapshot tries again after a short,
// growing pause. The locks are held only while the bytes are copied.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace backup {

struct SnapshotOptions {
  double giveUpSeconds = 120;
  // Tests: called after each table's bytes are copied, the locks held (a seam to let other
  // stations try to work in the middle of a copy).
  std::function<void(int area)> afterCopy;
  // Tests: copies with no lock and no look at the journals, to show what the protocol prevents.
  bool withoutProtocol = false;
};

struct Snapshot {
  std::vector<std::string> files;  // the bytes of each table file, in area order
  double lockedSeconds = 0;        // how long the last attempt held the locks
  int attempts = 0;
};

// False with the reason (Portuguese) when no consistent copy could be taken in time, or a table
// cannot be opened.
bool takeSnapshot(const SnapshotOptions& options, Snapshot& out, std::string& refusal);

}  // namespace backup
