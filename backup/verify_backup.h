// "verificar": every table read back from an archive and checked (see verification.h), one
// line per table and a verdict.
#pragma once

#include <ostream>
#include <string>

#include "backup/verification.h"

namespace backup {

// The lines of a verification: what made the archive, one line per table, the verdict.
void printVerification(const std::string& path, const Verification& v, std::ostream& out);

// Answers the exit code: 0 when the archive is whole, 1 on any fault.
int verifyBackup(const std::string& path, std::ostream& out);

}  // namespace backup
