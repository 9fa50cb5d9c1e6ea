// Hang-up (SIGHUP) and termination (SIGTERM) while the window runs: the handler only notes the
// first signal and writes a byte to a pipe that the window's input wait watches, so the wait
// wakes and reports a hang-up, and the program ends through its normal exit. The handlers are
// installed without SA_RESTART: a blocking call (a lock wait) returns early to look.
#pragma once

namespace terminal {

void installStopSignals();
void uninstallStopSignals();
// The first signal received since installation; 0 when none.
int stopSignal();
// Readable once a signal came; -1 when no pipe could be made.
int stopSignalFd();

}  // namespace terminal
