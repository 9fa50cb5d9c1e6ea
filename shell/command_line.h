// The command line of the estoque program, as Linux programs have it:
//   estoque [--janela] [--uma-estacao] [PASTA]     estoque --help | --version
// Texts are UTF-8: they go to the terminal before the program's own screen starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

inline constexpr int kUsageError = 2;
inline constexpr const char* kUsage = "uso: estoque [--janela] [--uma-estacao] [PASTA]";

struct CommandLine {
  bool help = false;
  bool version = false;
  bool window = false;         // the graphical window instead of the text terminal
  bool singleStation = false;  // the shop has one station: a folder with local locks is accepted
  std::string folder;          // the shop folder; empty: the current folder
};

// Arguments after the program's name. "--" ends the options. A usage error answers nullopt
// and its one-line reason in error.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);

std::string helpText();     // the usage line, what the program does, the options
std::string versionText();  // "estoque 1.05"

}  // namespace shell
