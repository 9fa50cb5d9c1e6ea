// The command line of estoque-backup:
//   estoque-backup criar [--loja PASTA] [--destino PASTA] [--manter N] [--uma-estacao]
//   estoque-backup verificar ARQUIVO
//   estoque-backup restaurar ARQUIVO [--loja PASTA] [--destino PASTA] [--uma-estacao]
//   estoque-backup listar [--destino PASTA] [--loja PASTA]
//   estoque-backup --help | --version
// An option's value follows it ("--loja PASTA") or its sign ("--loja=PASTA").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace backup {

inline constexpr int kUsageError = 2;
inline constexpr const char* kUsage = "uso: estoque-backup criar|verificar|restaurar|listar [OPÇÕES]  (--help explica)";

struct CommandLine {
  std::string command;  // criar, verificar, restaurar, listar
  std::string archive;  // verificar, restaurar
  std::string shop;     // --loja; empty: the working folder
  std::string destination;  // --destino; empty: the command's default
  int keep = 0;             // --manter; 0: not given
  bool singleStation = false;
  bool help = false;
  bool version = false;
};

// The arguments after the program's name; nullopt with the reason (Portuguese) on a usage error.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);

std::string helpText();
std::string versionText();  // "estoque-backup 1.05"

}  // namespace backup
