// The whole estoque-backup command: arguments, the shop folder entered, the destination, and
// the sub-command run; answers the exit code (0 done, 1 refused or failed, 2 usage error).
#pragma once

#include <ostream>

namespace backup {

int runBackupCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace backup
