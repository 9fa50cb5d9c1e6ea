/*
 * Turns the program's arguments into a CommandLine, or into a message saying why they cannot be
 * used. parseCommandLine goes through them once from left to right, and the table in commands()
 * decides which options and how many plain arguments the chosen command accepts. The command
 * therefore has to come before its options. setOption stores and checks each value, and missing()
 * looks at the whole only after the last argument.
 */
#include "backup/command_line.h"

#include <map>
#include <set>

namespace backup {
namespace {

// What one command accepts: whether it needs an archive path, and the options that may follow it.
// A new option needs an entry here and a branch in setOption, which ignores names it does not
// know.
struct CommandShape {
  bool takesArchive;
  std::set<std::string> options;
};

const std::map<std::string, CommandShape>& commands() {
  static const std::map<std::string, CommandShape> shapes = {
      {"criar", {false, {"--loja", "--destino", "--manter", "--uma-estacao"}}},
      {"verificar", {true, {}}},
      {"restaurar", {true, {"--loja", "--destino", "--uma-estacao"}}},
      {"listar", {false, {"--loja", "--destino"}}},
  };
  return shapes;
}

// The one option that is a plain switch; for it the next argument is not consumed.
bool takesValue(const std::string& option) { return option != "--uma-estacao"; }

// Puts the option's value in its place; the reason when it cannot.
std::string setOption(CommandLine& c, const std::string& option, const std::string& value) {
  if (value.empty() && takesValue(option)) return "falta o valor de " + option;
  if (option == "--loja") c.shop = value;
  if (option == "--destino") c.destination = value;
  if (option == "--uma-estacao") c.singleStation = true;
  if (option == "--manter") {
    std::size_t used = 0;
    try {
      c.keep = std::stoi(value, &used);
    } catch (const std::exception&) {
      // Text that is no number, or one too large for an int, throws. As the value is known not to
      // be empty here, a count of 0 makes the comparison below fail.
      used = 0;
    }
    // The whole value must be used up: "7x" gives 7 with one character used out of two, and is
    // refused. "0" and "-3" are read in full but fall below 1.
    if (used != value.size() || c.keep < 1) return "--manter pede um número de cópias maior que zero";
  }
  return {};
}

// What the command line still lacks; empty when it is complete.
std::string missing(const CommandLine& c) {
  // Help and version need no command, so they count as complete by themselves. Errors found during
  // the pass still come first: "--help" followed by an unknown word is refused.
  if (c.help || c.version) return {};
  if (c.command.empty()) return "falta o comando: criar, verificar, restaurar ou listar";
  if (commands().at(c.command).takesArchive && c.archive.empty()) return "falta o ARQUIVO a " + c.command;
  return {};
}

}  // namespace

// On failure the result is empty and `error` holds the reason; on success `error` is left empty,
// since the last check assigns it.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine c;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a.starts_with("--")) {
      const std::size_t sign = a.find('=');
      const std::string option = a.substr(0, sign);
      // The empty test comes first because at() throws for an unknown command. Once set, c.command
      // is known to be in the table, so the later lookups find it.
      if (c.command.empty() || !commands().at(c.command).options.contains(option)) {
        error = c.command.empty() ? "a opção " + option + " vem depois do comando"
                                  : "a opção " + option + " não serve para " + c.command;
        return std::nullopt;
      }
      // Both "--manter=7" and "--manter 7" work; the second form steps i past the value so that it
      // is not read again as an argument. The next argument is taken whatever it looks like, and
      // an option at the very end gets an empty value, which setOption refuses.
      std::string value = sign != std::string::npos ? a.substr(sign + 1)
                          : takesValue(option) && i + 1 < args.size() ? args[++i] : "";
      if (!(error = setOption(c, option, value)).empty()) return std::nullopt;
    } else if (c.command.empty()) {
      if (!commands().contains(a)) {
        error = "comando desconhecido: " + a;
        return std::nullopt;
      }
      // The first plain argument is the command; a second is accepted only as the archive, and
      // only by commands that take one.
      c.command = a;
    } else if (commands().at(c.command).takesArchive && c.archive.empty()) {
      c.archive = a;
    } else {
      error = "argumento a mais: " + a;
      return std::nullopt;
    }
  }
  if (!(error = missing(c)).empty()) return std::nullopt;
  return c;
}

// The version is joined to the text at compile time, so ESTOQUE_VERSION must be a string literal.
std::string versionText() { return "estoque-backup " ESTOQUE_VERSION "\n"; }

std::string helpText() {
  return R"(uso: estoque-backup COMANDO [OPÇÕES]

Cópia de segurança das dez tabelas da loja num arquivo zip, tirada num instante
só enquanto as estações continuam vendendo, e a sua restauração.

Comandos:
  criar [--loja PASTA] [--destino PASTA] [--manter N]
      Grava estoque-AAAA-MM-DD-HHMMSS.zip no destino (padrão: a unidade A: do
      estoque, a pasta de ESTOQUE_DRIVE_A ou PASTA/disquete). Com --manter N
      ficam só as N cópias mais novas do destino.
  verificar ARQUIVO
      Confere cada tabela do arquivo com o manifesto (tamanho, SHA-256,
      registros) e a abre como o estoque abre; uma linha por tabela.
  restaurar ARQUIVO [--loja PASTA] [--destino PASTA]
      Verifica o arquivo e põe as suas tabelas na loja, todas ou nenhuma.
      Numa loja em uso nenhuma estação pode estar com o estoque aberto; as
      tabelas atuais são guardadas antes num arquivo no destino (padrão: a
      pasta do ARQUIVO). Uma pasta vazia ou nova vira uma loja completa.
  listar [--destino PASTA]
      As cópias do destino, a mais nova primeiro, com data, tamanho e
      registros de cada tabela.

Opções:
  --loja PASTA     a pasta da loja (padrão: a pasta atual)
  --uma-estacao    aceita uma pasta cujas travas não chegam às outras máquinas
                   (a loja tem uma estação só)
  -h, --help       mostra este texto
  --version        mostra a versão

Códigos de saída: 0 feito; 1 recusado ou falhou (a mensagem diz o que ficou
como estava); 2 uso errado.

Exemplos:
  estoque-backup criar --loja /srv/loja --destino /media/loja/PENDRIVE --manter 7
  estoque-backup listar --destino /media/loja/PENDRIVE
  estoque-backup verificar /media/loja/PENDRIVE/estoque-2026-12-15-183000.zip
  estoque-backup restaurar /media/loja/PENDRIVE/estoque-2026-12-15-183000.zip --loja /srv/loja
)";
}

}  // namespace backup
