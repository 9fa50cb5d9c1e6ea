// How the screen tells a wait for another station's lock (engine/lock_wait.h). Before the
// station blocks, the screen is brought up to date (a routine's own wait box opened just before
// shows, not the question answered before it); once the wait has lasted about a second, a wait
// box says what the station waits for, the table and the record, until the lock is granted (on
// the plain loading screen, before the desktop, a line says it instead). Throughout the wait a
// hang-up, a closed terminal or a termination request ends the program at once through its
// normal exit (the terminal's hang-up handler): nothing is half written, since a station that
// waits for a lock has not begun the change it wants it for.
#pragma once

#include <string>
#include <vector>

#include "engine/lock_wait.h"

namespace toolkit {

// Installs the screen's observer of lock waits in the engine. Runs once at start-up.
void LOCKWAITSYS();

// The lines that tell the wait, code page 850: what the station waits for, then which table and
// record ("estoque, registro 5").
std::vector<std::string> lockWaitText(const engine::LockWait& wait);

// How long a wait lasts before it is told.
inline constexpr double kTellLockWaitAfter = 1.0;

}  // namespace toolkit
