/*
 * Turns the program's arguments into a CommandLine and supplies the help and version texts. The
 * parser only records what was asked: prepareLaunch prints the texts and enters the folder. It
 * stops at the first argument it can't accept.
 */
#include "shell/command_line.h"

namespace shell {

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine line;
  bool haveFolder = false;
  bool optionsEnded = false;
  for (const std::string& a : args) {
    if (!optionsEnded && a == "--") {
      // Later arguments are all taken as folder names, even a second "--" or one spelled like an
      // option.
      optionsEnded = true;
    } else if (!optionsEnded && (a == "--help" || a == "-h")) {
      // No early return: the arguments after it are still checked, so "--help --x" is a usage
      // error.
      line.help = true;
    } else if (!optionsEnded && a == "--version") {
      line.version = true;
    } else if (!optionsEnded && a == "--janela") {
      line.window = true;
    } else if (!optionsEnded && a == "--uma-estacao") {
      line.singleStation = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      // The size test before this lets a lone "-" through as a folder name.
      error = "opção desconhecida: " + a;
      return std::nullopt;
    } else if (a.empty()) {
      // Refused because an empty folder in the result means that none was given, and the current
      // one would be used unnoticed.
      error = "pasta vazia";
      return std::nullopt;
    } else if (haveFolder) {
      error = "mais de uma pasta: " + line.folder + " e " + a;
      return std::nullopt;
    } else {
      line.folder = a;
      haveFolder = true;
    }
  }
  return line;
}

std::string helpText() {
  return std::string(kUsage) + "\n" +
         "       estoque --help | --version\n"
         "Controle de estoque da loja cuja pasta é PASTA (sem ela, a pasta atual): as tabelas\n"
         "ficam em PASTA/dados e PASTA/config. Uma loja nova se cria com estoque-instalar PASTA.\n"
         "Sem --janela, a entrada e a saída precisam ser um terminal de pelo menos 85x25.\n"
         "\n"
         "  --janela       abre uma janela gráfica em vez de usar o terminal de texto\n"
         "  --uma-estacao  a loja tem uma estação só: aceita uma pasta onde as travas de\n"
         "                 registro ficam nesta máquina (sshfs, NFS com nolock, CIFS com nobrl)\n"
         "  -h, --help     mostra esta ajuda\n"
         "  --version      mostra a versão\n"
         "\n"
         "Ambiente: ESTOQUE_TERMINAL=janela (o mesmo que --janela), ESTOQUE_LPT1 (a impressora),\n"
         "ESTOQUE_DRIVE_A (a pasta do disco contábil). Manual: man estoque.\n";
}

// The pieces are joined at compile time, so ESTOQUE_VERSION must be defined as a string literal.
std::string versionText() { return "estoque " ESTOQUE_VERSION "\n"; }

}  // namespace shell
