/*
 * Finds the data folder by reading the link to the running command and climbing two levels, so
 * bin/x leads to share/estoque beside bin.
 */
#include "tools/data_folder.h"

namespace tools {

std::filesystem::path dataFolderBeside(const std::filesystem::path& command) {
  return command.parent_path().parent_path() / "share" / "estoque";
}

std::filesystem::path installedDataFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : dataFolderBeside(self);
}

}  // namespace tools
