// Where the installed program keeps its data (the sample wallpaper): share/estoque beside the
// folder of the running command, so /usr/bin/estoque-instalar finds /usr/share/estoque and a
// command in a build tree (build/release/tools/) finds build/release/share/estoque. No path of
// the build or of the installation is compiled in.
#pragma once

#include <filesystem>

namespace tools {

// From the command's own file (/proc/self/exe); empty when that cannot be read.
std::filesystem::path installedDataFolder();

// The data folder for a command at the given path: ../share/estoque from its folder.
std::filesystem::path dataFolderBeside(const std::filesystem::path& command);

}  // namespace tools
