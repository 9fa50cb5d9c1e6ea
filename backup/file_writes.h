// Bytes put into a file through the program's file system (engine/file_system.h, where
// tests make a step fail or end the process) and synced.
#pragma once

#include <cstddef>
#include <string_view>

#include "backup/zip_archive.h"

namespace backup {

// Writes the bytes from the start of the file in chunks, telling `progressed` the bytes written
// so far, then syncs the file. Answers 0, or the errno of the step that failed.
int writeAndSync(int fd, std::string_view bytes, const Progressed& progressed = {});

}  // namespace backup
