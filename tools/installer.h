// estoque-instalar: prepares a shop folder for the program. Creates FOLDER/dados and
// FOLDER/config with the ten empty tables of the catalogue and the wallpaper FOLDER/fundo1.jpg
// (the installation's share/estoque/fundo1.jpg, or drawn when the installation has none);
// an existing table or wallpaper is never overwritten (one line per file kept on standard
// output). With --demo the tables created in this run are filled with a small sample shop.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

inline constexpr int kUsageError = 2;
inline constexpr const char* kUsage = "uso: estoque-instalar PASTA [--demo]";
inline constexpr const char* kVersion = "estoque-instalar " ESTOQUE_VERSION;

struct InstallOptions {
  std::string folder;
  bool demo = false;
  bool help = false;
  bool version = false;
  std::string dataFolder;  // where the installation's fundo1.jpg is; empty: the picture is drawn
};

// Arguments after the program name. A usage error gives nullopt and its message in error.
std::optional<InstallOptions> parseInstallArguments(const std::vector<std::string>& args,
                                                    std::string& error);

// Does the installation; returns the exit code (0 done, 1 a file or folder could not be made).
int install(const InstallOptions& options, std::ostream& out, std::ostream& err);

// The whole command: arguments, installation, exit code (kUsageError on a usage error).
int runInstaller(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tools
