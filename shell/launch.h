// What the estoque program settles before its screen starts, each refusal one line on
// standard error: the command line (--help and --version answered), the shop folder entered,
// a folder without a shop, and a shop folder where record locks would not reach the other
// stations (unless the shop has one station).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/command_line.h"

namespace shell {

inline constexpr int kRefused = 1;

// Answers the exit code when the run ends here (0 after --help or --version, kUsageError,
// kRefused), with its lines written to out and err; nullopt when the screen may start, the
// working folder then being the shop folder. `line` receives the parsed command line.
std::optional<int> prepareLaunch(const std::vector<std::string>& args, CommandLine& line,
                                 std::ostream& out, std::ostream& err);

// The refusal when neither a window was opened nor standard input and output are a terminal.
inline constexpr const char* kNotATerminal =
    "estoque: a entrada e a saída padrão precisam ser um terminal (ou use --janela)";

}  // namespace shell
