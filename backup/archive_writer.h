// An archive put into its folder so that a killed or failed run never leaves a file under an
// archive's name: written beside it under a scratch name, synced, read back from the disk and
// compared, given its name (never over another archive), and the folder synced
// (engine/new_file.h). Every step goes through the program's file system
// (engine/file_system.h), where tests make a step fail or end the process.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "backup/zip_archive.h"

namespace backup {

// The path of the archive written, or empty with the reason in `problem` (the scratch file
// removed). Refused before anything is written when the folder's free space is too small.
std::string putArchive(const std::string& folder, std::time_t when, std::string_view bytes, std::string& problem,
                       const Progressed& progressed = {});

}  // namespace backup
