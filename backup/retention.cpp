#include "backup/retention.h"

#include <unistd.h>

#include "backup/archive_folder.h"
#include "store/engine/table_writer.h"

namespace backup {

std::vector<std::string> keepNewest(const std::string& folder, int keep) {
  std::vector<std::string> removed;
  const std::vector<ArchiveFile> archives = archivesIn(folder);
  for (std::size_t i = static_cast<std::size_t>(keep); i < archives.size(); ++i)
    if (::unlink(archives[i].path.c_str()) == 0) removed.push_back(archives[i].name);
  if (!removed.empty()) engine::syncFolderOf(folder + "/.");
  return removed;
}

}  // namespace backup
