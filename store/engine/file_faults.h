// A test seam in the engine's whole-file writes: the sorted and compacted copies of tables
// (TableWriter), file copies and file replacements. Each write passes three steps, and a test
// may make any of them fail as the operating system would (a full disk, a refused rename) to
// see that the file being replaced is left whole. The program never sets it.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class FileStep {
  Write,   // bytes written to the scratch file (before it is complete)
  Sync,    // the scratch file made durable
  Rename,  // the scratch file moved over its final name
};

// Answers the errno the step fails with, or 0 to let it run. `path` is the final file's name.
using FileFaultHook = std::function<int(FileStep step, const std::string& path)>;

void setFileFault(FileFaultHook hook);  // an empty function removes it
int fileFault(FileStep step, const std::string& path);

}  // namespace engine
