/*
 * Deletes each archive past the first `keep` entries of archivesIn, so that list has to come
 * newest first.
 */
#include "backup/retention.h"

#include "backup/archive_folder.h"
#include "engine/file_system.h"

namespace backup {

std::vector<std::string> keepNewest(const std::string& folder, int keep) {
  std::vector<std::string> removed;
  const std::vector<ArchiveFile> archives = archivesIn(folder);
  // With keep 3 and five archives, indexes 3 and 4 go; a negative keep becomes a huge index and
  // removes nothing.
  for (std::size_t i = static_cast<std::size_t>(keep); i < archives.size(); ++i)
    if (engine::fileSystem().remove(archives[i].path) == 0) removed.push_back(archives[i].name);
  if (!removed.empty()) engine::syncFolderOf(folder + "/.");
  return removed;
}

}  // namespace backup
