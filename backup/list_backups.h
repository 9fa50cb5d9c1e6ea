// "listar": the archives of a folder, newest first, each with its date, size, why it was made
// and the record count of every table as its manifest says.
#pragma once

#include <ostream>
#include <string>

namespace backup {

// Answers the exit code: 0, or 1 when the folder cannot be read.
int listBackups(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace backup
