// The command as the shell runs it: exit codes and the first line it writes, for usage errors,
// refusals and each sub-command; the default destination is drive A: of the program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "backup/backup_test_fixture.h"

namespace backup {
namespace {

using testing::CommandRun;
using testing::runCommand;

// A text without a newline comes back whole, as find answers npos; an empty text gives "", which
// is what a silent stream must match.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct Case {
  std::vector<std::string> args;
  int exit;
  std::string firstOut, firstErr;  // "" : nothing written there
};

class CommandLineTest : public testing::BackupTest {};

TEST_F(CommandLineTest, ExitCodesAndFirstLines) {
  // A folder that exists but holds no shop: as --loja it leads criar to "não tem uma loja", as
  // --destino it gives listar an empty list.
  const std::string empty = shop() + "/vazia";
  testing::fs::create_directory(empty);
  // Exit 2 marks a command line refused for its form, exit 1 a well-formed one whose work is
  // refused or fails. A failed verificar is the odd one: its report opens with "Arquivo:" on out
  // and the first line of err stays empty, so the exit code is what tells the failure here.
  const std::vector<Case> cases = {
      {{}, 2, "", "estoque-backup: falta o comando: criar, verificar, restaurar ou listar"},
      {{"--help"}, 0, "uso: estoque-backup COMANDO [OPÇÕES]", ""},
      {{"listar", "-h"}, 0, "uso: estoque-backup COMANDO [OPÇÕES]", ""},
      {{"--version"}, 0, "estoque-backup " ESTOQUE_VERSION, ""},
      {{"copiar"}, 2, "", "estoque-backup: comando desconhecido: copiar"},
      {{"verificar"}, 2, "", "estoque-backup: falta o ARQUIVO a verificar"},
      {{"restaurar", "--loja", empty}, 2, "", "estoque-backup: falta o ARQUIVO a restaurar"},
      {{"verificar", "a.zip", "b.zip"}, 2, "", "estoque-backup: argumento a mais: b.zip"},
      {{"criar", "--manter", "0"}, 2, "", "estoque-backup: --manter pede um número de cópias maior que zero"},
      {{"criar", "--manter=3x"}, 2, "", "estoque-backup: --manter pede um número de cópias maior que zero"},
      {{"criar", "--manter"}, 2, "", "estoque-backup: falta o valor de --manter"},
      {{"listar", "--manter", "3"}, 2, "", "estoque-backup: a opção --manter não serve para listar"},
      {{"verificar", "--loja", empty}, 2, "", "estoque-backup: a opção --loja não serve para verificar"},
      {{"--loja", empty, "criar"}, 2, "", "estoque-backup: a opção --loja vem depois do comando"},
      {{"criar", "--copiar"}, 2, "", "estoque-backup: a opção --copiar não serve para criar"},
      {{"verificar", shop() + "/falta.zip"}, 1, "Arquivo: " + shop() + "/falta.zip", ""},
      {{"verificar", shop()}, 1, "Arquivo: " + shop(), ""},
      {{"criar", "--loja", shop() + "/falta"}, 1, "", "estoque-backup: a pasta da loja " + shop() + "/falta: não existe"},
      {{"criar", "--loja", empty}, 1, "", "estoque-backup: a pasta " + empty + " não tem uma loja"},
      {{"criar"}, 1, "", "estoque-backup: o destino " + shop() + "/disquete não existe; nenhuma cópia foi gravada."},
      {{"listar", "--destino", empty}, 0, "Nenhuma cópia de segurança em " + empty + ".", ""},
      {{"listar", "--destino", shop() + "/falta"}, 1, "", "estoque-backup: " + shop() + "/falta: não existe"},
  };
  for (const Case& c : cases) {
    // The arguments joined ("criar --manter 0 ") name the case in a failure message, since one
    // loop runs them all.
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const CommandRun r = runCommand(c.args);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_EQ(firstLine(r.out), c.firstOut);
    EXPECT_EQ(firstLine(r.err), c.firstErr);
    // The first line of err already holds the reason, so the usage line is looked for anywhere in
    // err, and only for usage errors.
    if (c.exit == 2) {
      EXPECT_NE(r.err.find("uso: estoque-backup"), std::string::npos) << "no usage line";
    }
  }
}

TEST_F(CommandLineTest, HelpNamesEverySubCommandWithExamplesAndExitCodes) {
  const std::string help = runCommand({"--help"}).out;
  // Each part is searched for by itself: the help may be rearranged around the parts, but a line
  // break or a changed word inside one fails the test.
  for (const char* part : {"criar [--loja PASTA] [--destino PASTA] [--manter N]", "verificar ARQUIVO",
                           "restaurar ARQUIVO [--loja PASTA] [--destino PASTA]", "listar [--destino PASTA]",
                           "Códigos de saída: 0", "Exemplos:", "estoque-backup criar --loja /srv/loja"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

// Drive A: as the program maps it: ESTOQUE_DRIVE_A, relative to the shop folder.
TEST_F(CommandLineTest, TheDefaultDestinationIsDriveA) {
  // The variable belongs to the whole process, so it is set for these two runs alone and taken
  // away before the checks; left set, it would change the default destination for the tests that
  // follow.
  setenv("ESTOQUE_DRIVE_A", "pen", 1);
  const CommandRun made = runCommand({"criar", "--loja", shop()});
  const CommandRun listed = runCommand({"listar", "--loja", shop()});
  unsetenv("ESTOQUE_DRIVE_A");
  EXPECT_EQ(made.exit, 0) << made.err;
  EXPECT_EQ(archives().size(), 1u);
  // The heading names the folder that listar worked out without --destino, so it shows that both
  // commands resolve drive A: to the same place, and the count of 1 that criar's archive is found
  // there.
  EXPECT_EQ(firstLine(listed.out), "Cópias de segurança em " + pen() + " (1, a mais nova primeiro):");
}

}  // namespace
}  // namespace backup
