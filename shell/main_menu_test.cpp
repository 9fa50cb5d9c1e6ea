/*
 * Drives the whole program through a headless terminal: a test queues keys, clicks and
 * checkpoints, runs MAIN, and looks at what the checkpoints saved. Since MAIN never returns,
 * runMain and routineChosen turn the exceptions that end a run into an exit code or a routine
 * name. Routines are swapped for recorders in shellState before MAIN wires the tree, so a walk
 * through the menus shows which item was picked without running it. The last test needs no key
 * script: it builds the tree alone and compares labels, hot keys and messages.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "terminal/headless_terminal.h"
#include "terminal/keys.h"
#include "testing/screen_session.h"
#include "testing/shop_folder.h"
#include "toolkit/error_handler.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace shell {
namespace {

using terminal::HeadlessTerminal;

// Thrown by a recording routine to carry its name out through the endless menu loop.
struct RoutineRan {
  std::string name;
};

// A shop of ten empty tables in a temporary folder, the program's working folder for the test.
class ShopTest : public ::testing::Test {
 protected:
  // The folder is made before anything that may open a table. resetShell puts back the standard
  // routines that an earlier test may have replaced.
  void SetUp() override {
    folder_.emplace("estoque-shell");
    session_.emplace(t_, std::nullopt);  // the program draws its own desktop
    resetShell();
    toolkit::ERRORSYS();
  }
  void TearDown() override {
    session_.reset();  // checks that the script ran out
    engine::db().closeAll();
    engine::setErrorHook({});
    folder_.reset();
  }
  // Runs MAIN over the script; answers the exit code, or -1 when the script ran out first.
  int runMain() {
    // MAIN can only be left by an exception. ProgramEnded carries the exit code and an exhausted
    // script gives -1, while RoutineRan passes through to routineChosen.
    try {
      MAIN();
    } catch (const testkit::ProgramEnded& end) {
      return end.code;
    } catch (const terminal::ScriptExhausted&) {
    }
    return -1;
  }
  // Runs MAIN with every replaceable routine recording its name and leaving MAIN at once;
  // answers the routine that ran, "" when none did.
  std::string routineChosen() {
    // SAI stays real so that a script can still leave the program through the menu, and BACKUP
    // keeps its own routine too. Each recorder holds its own copy of the name.
    for (auto& [name, action] : shellState().routines) {
      if (name != "SAI" && name != "BACKUP") action = [n = name] { throw RoutineRan{n}; };
    }
    try {
      runMain();
    } catch (const RoutineRan& ran) {
      return ran.name;
    }
    return "";
  }

  HeadlessTerminal t_;
  std::optional<testkit::ShopFolder> folder_;

 private:
  std::optional<testkit::ScreenSession> session_;
};

std::string cp(std::string_view utf8) { return core::utf8ToCp850(utf8); }

TEST_F(ShopTest, LoadingScreenShowsTitleAndMessagesInOrder) {
  startUp();
  const std::string title = "[ Controle de estoque 1.05 - Aguarde a carga do sistema ]";
  // The title has 57 characters; centred in 80 columns it leaves 23 blanks, 11 before and 12
  // after.
  EXPECT_EQ(t_.row(0).substr(0, 80), std::string(11, ' ') + title + std::string(12, ' '));
  // In a text attribute the high digit is the background and the low one the foreground: 4 is red,
  // E is bright yellow, as "gr+/r" asks. Column 77 is the last of the 78 painted blanks.
  const std::uint8_t yellowOnRed = 0x4E;
  EXPECT_EQ(t_.attrAt(0, 0), yellowOnRed);
  EXPECT_EQ(t_.attrAt(0, 77), yellowOnRed);
  EXPECT_EQ(t_.attrAt(0, 11), yellowOnRed);
  // The list follows the screen from row 1 down. The second and third lines are not printed by
  // startUp itself but by the calls it makes between the first and the fourth.
  const std::vector<std::string> messages = {"Carregando bancos de dados...", "Verifcando mercadorias vencendo hoje...",
                                             "Nenhuma mercadoria vencendo hoje", "Configurando abiente...", "Sucesso...",
                                             "Preparando para carregar o sistema..."};
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(std::string(core::trimRight(t_.row(int(i) + 1))), messages[i]);
    EXPECT_EQ(t_.attrAt(int(i) + 1, 0), 0x07);
    // Shown on the terminal as written, though no key was read.
    EXPECT_EQ(std::string(core::trimRight(t_.shownRow(int(i) + 1))), messages[i]);
  }
  EXPECT_TRUE(engine::db().used());
  EXPECT_NE(toolkit::getKeyHandler(terminal::kAltC), nullptr);
  EXPECT_NE(toolkit::getKeyHandler(terminal::kF10), nullptr);
}

TEST_F(ShopTest, DesktopLinesAndLeavingWithEsc) {
  std::vector<std::string> rows;
  std::string caption;
  t_.checkpoint([&] {
    rows = t_.dump();
    caption = t_.windowCaption(0);
  });
  // The first Esc is declined with n and the bar comes back; the second is confirmed with s and
  // ends the run.
  t_.key(terminal::kEsc).key('n').key(terminal::kEsc).key('s');
  EXPECT_EQ(runMain(), 0);
  ASSERT_EQ(rows.size(), 25u);
  // The title has 29 characters on an 85-column row, so centring gives (85 - 29) / 2 = 28.
  EXPECT_EQ(rows[0].find("Movaris - Controle de estoque"), 28u);
  EXPECT_EQ(rows[1].find(" Cadastros  Movimentos  Ultilitários  Configuração  Sair"), 1u);
  EXPECT_NE(rows[23].find("Opções de controle dos dados"), std::string::npos);
  EXPECT_EQ(rows[24], std::string(85, ' '));
}

TEST_F(ShopTest, TheOtherTwoWaysOutEndWithCodeZero) {
  // The first s opens the last pull-down and r picks the item. After n the pull-down is still
  // open, so a second r is enough to ask again.
  t_.key('s').key('r').key('n').key('r').key('s');  // "Sai&r do sistema", declined, then confirmed
  EXPECT_EQ(runMain(), 0);
}

TEST_F(ShopTest, AltCInsideItsOwnQuestionDoesNothingAndStaysBoundWhenDeclined) {
  int windowsInQuestion = 0;
  bool boundInQuestion = true, boundAfter = false;
  // The second Alt-C arrives while the question is open. With the handler removed it must not open
  // another box, hence the two windows expected below.
  t_.key(terminal::kAltC).key(terminal::kAltC).checkpoint([&] {
    windowsInQuestion = t_.windowCount();
    boundInQuestion = toolkit::getKeyHandler(terminal::kAltC) != nullptr;
  });
  t_.key('n').checkpoint([&] { boundAfter = toolkit::getKeyHandler(terminal::kAltC) != nullptr; });
  // A last Alt-C that really leaves shows that the new binding works, not just that it exists.
  t_.key(terminal::kAltC).key('s');
  EXPECT_EQ(runMain(), 0);
  EXPECT_EQ(windowsInQuestion, 2);  // the desktop and one question box
  EXPECT_FALSE(boundInQuestion);
  EXPECT_TRUE(boundAfter);
}

struct Walk {
  std::vector<int> keys;
  std::string routine;
};

TEST_F(ShopTest, HotKeysAndArrowsReachTheFirstMatchingItem) {
  using namespace terminal;
  // Where letters are shared the earlier item wins, as u, i, m shows with RELMOV. Arrows wrap: two
  // kLeft from Cadastros pass Sair and reach Configuração, and kUp from the first table lands on
  // the last, DATABROWSE5. An upper-case C opens the same menu as c. After Esc closes a pull-down
  // the bar keeps its place, so kRight from Ultilitários goes to Configuração.
  const std::vector<Walk> walks = {
      {{'c', 'f'}, "CADFUNC"},   {{'C', 'c'}, "CADCLIE"},    {{'c', 'm'}, "ESTOQUE"},
      {{'m', 'e'}, "ENTRADA"},   {{'m', 's'}, "SAIDAS"},     {{'m', 'c'}, "CANC_CONTA"},
      {{'m', 'a'}, "ABATE_CONTA"}, {{'u', 'd'}, "CONTDISCO"}, {{'u', 'o'}, "ORGANIZAR"},
      {{'u', 'c'}, "CALCU"},     {{'u', 'a'}, "NADA"},       {{'u', 'i', 'o'}, "DEBALCAO"},
      {{'u', 'i', 'm'}, "RELMOV"}, {{'u', 'i', 'r'}, "RECIBO"}, {{'u', 'i', 'l'}, "INACLIG"},
      {{'u', 'i', 'c'}, "ICAIXA"}, {{'u', 'i', 'b'}, "BALANCO"},
      {{kRight, kRight, kRight, kEnter, 'u'}, "UNICONF"},
      {{kLeft, kLeft, kEnter, 'g'}, "GRUPOCAD"},
      {{kLeft, kLeft, kEnter, 'd', 'n'}, "DATABROWSE4"},
      {{kLeft, kLeft, kEnter, 'd', kUp, kEnter}, "DATABROWSE5"},
      {{'s', 's'}, "SOBRE"},
      {{'c', kDown, kDown, kEnter}, "FORNECEDOR"},
      {{'u', kEsc, kRight, kEnter, 'c'}, "AUTCAB"},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.routine);
    HeadlessTerminal t;
    // Every walk starts afresh: a new terminal with an empty script, the toolkit state reset, the
    // standard routines back in place of the recorders, and the tables closed before startUp opens
    // them again.
    terminal::setTerminal(&t);
    toolkit::resetKt();
    resetShell();
    engine::db().closeAll();
    for (int k : w.keys) t.key(k);
    EXPECT_EQ(routineChosen(), w.routine);
    // The fixture's session was given its own terminal, so the local one is checked here; leftover
    // keys would mean that a routine ran too early.
    testkit::expectScriptRanOut(t);
  }
}

// Row 5 holds Dados, row 6 Unidades de medidas and row 7 Grupos de produtos, so the second click
// must reach GRUPOCAD.
TEST_F(ShopTest, MouseOpensThePullDownAndRunsTheItem) {
  // "&Configuração" sits at column 38 of the bar; its pull-down lists items from row 5.
  t_.click(1, 40).click(7, 42);
  EXPECT_EQ(routineChosen(), "GRUPOCAD");
}

TEST_F(ShopTest, DisabledNetworkItemRunsNothing) {
  int windows = 0;
  std::uint8_t itemAttr = 0;
  // Arrows with Enter, the hot key, and a click on the item (row 9, inside the box), then leave.
  t_.key('u');
  // Four steps down from the first item reach the fifth, which lies on row 5 + 4 = 9.
  for (int i = 0; i < 4; ++i) t_.key(terminal::kDown);
  t_.key(terminal::kEnter).key('r').click(9, 30).checkpoint([&] {
    windows = t_.windowCount();
    itemAttr = t_.attrAt(9, 29);
  });
  t_.key(terminal::kEsc).key(terminal::kEsc).key('s');
  EXPECT_EQ(routineChosen(), "");
  EXPECT_EQ(windows, 2);  // the desktop and the open pull-down
  EXPECT_EQ(itemAttr, t_.attrOf("W/N"));  // focused and disabled
}

TEST_F(ShopTest, CalendarChangesNothingOnScreen) {
  std::string before, after;
  t_.key('u');
  // From item 1 the steps go to 2, 3, 4, the disabled 5, then past the separator to Calculadora
  // and Calendário.
  for (int i = 0; i < 6; ++i) t_.key(terminal::kDown);  // the separator is stepped over
  t_.checkpoint([&] { before = t_.screenText(); });
  t_.key(terminal::kEnter).checkpoint([&] { after = t_.screenText(); });
  t_.key(terminal::kEsc).key(terminal::kEsc).key('s');
  EXPECT_EQ(runMain(), 0);
  EXPECT_NE(before.find("Calendário do sistema"), std::string::npos);
  EXPECT_EQ(after, before);
}

TEST_F(ShopTest, BackupItemShowsItsNotice) {
  std::string row;
  t_.key('u').key('b').checkpoint([&] { row = t_.row(10); });
  t_.key(terminal::kEnter).key(terminal::kEsc).key(terminal::kEsc).key('s');
  EXPECT_EQ(runMain(), 0);
  EXPECT_NE(row.find("Va para o dos e digite backup"), std::string::npos);
}

// The tree as the shop's users know it: label, hot key, message line, by menu.
struct ItemSpec {
  const char* label;  // without the "&"
  char hotKey;
  const char* message;
};

// i walks the menu and k the expected list, which has no entries for separators. Separator
// positions count from 1, so {6} means index 5. ASSERT_LT stops before reading past the list when
// the menu has extra items, and the last check catches a menu that is short.
void expectMenu(const toolkit::DownMenu& menu, const std::vector<ItemSpec>& expected, std::vector<int> separators) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < menu->size(); ++i) {
    const toolkit::DownItem& item = (*menu)[i];
    SCOPED_TRACE("item " + std::to_string(i + 1));
    if (std::find(separators.begin(), separators.end(), int(i) + 1) != separators.end()) {
      EXPECT_TRUE(item.separator);
      continue;
    }
    ASSERT_LT(k, expected.size());
    EXPECT_EQ(toolkit::TEXTMENU(item.caption), cp(expected[k].label));
    EXPECT_EQ(item.hotKey, expected[k].hotKey);
    EXPECT_EQ(item.message.value_or(""), cp(expected[k].message));
    ++k;
  }
  EXPECT_EQ(k, expected.size());
}

TEST(MenuTree, EveryLabelHotKeyAndMessage) {
  const MenuTree t = buildMenuTree(standardRoutines());
  const std::vector<ItemSpec> bar = {{"Cadastros", 'C', "Opções de controle dos dados"},
                                     {"Movimentos", 'M', "Opções de controle de movimentos"},
                                     {"Ultilitários", 'U', "Utilitários do sistema"},
                                     {"Configuração", 'C', "Menu com a configuração do programa"},
                                     {"Sair", 'S', "Sai do sistema"}};
  ASSERT_EQ(t.bar->size(), bar.size());
  // Kept in the order of the bar. The comparison below is between handles, so a bar item must open
  // the very menu kept in the tree, not one that looks alike.
  const std::vector<toolkit::DownMenu> opens = {t.cad, t.mov, t.util, t.config, t.fora};
  for (std::size_t i = 0; i < bar.size(); ++i) {
    EXPECT_EQ(toolkit::TEXTMENU((*t.bar)[i].caption), cp(bar[i].label));
    EXPECT_EQ((*t.bar)[i].hotKey, bar[i].hotKey);
    EXPECT_EQ((*t.bar)[i].message.value_or(""), cp(bar[i].message));
    EXPECT_EQ(std::get<toolkit::DownMenu>((*t.bar)[i].action), opens[i]);
  }
  expectMenu(t.cad, {{"Funcionários", 'F', "Controle do banco de Funcionários"},
                     {"Clientes", 'C', "Controle do banco de clientes"},
                     {"Fornecedores", 'F', "Controle do banco de fornecedores"},
                     {"Mercadorias", 'M', "Controle do banco de mercadorias"}}, {});
  expectMenu(t.mov, {{"Entradas", 'E', "Controle de entrada de mercadoria"},
                     {"Saídas", 'S', "Controle de saídas de mercadoria"},
                     {"Cancelamento de saída", 'C', "Cancela movimento de saida"},
                     {"Abater contas", 'A', "Abate contas do cliente"}}, {3});
  expectMenu(t.util, {{"Impressões", 'I', "Diversas opções de impressões"},
                      {"Organização de dados", 'O', "Remove dados inválidos do sistema"},
                      {"Backup", 'B', "Cria e restaura disco de backup do sistema"},
                      {"Disco contábil", 'D', "Cria disco com movimentos para contabilidades"},
                      {"Rede Movaris QTR1", 'R', "Disponibiliza banco de dados para Rede Movaris Quintara 01"},
                      {"Calculadora", 'C', "Calculadora do sistema"},
                      {"Calendário", 'a', "Calendário do sistema"},
                      {"CD-play", 'D', "Tocados de CD"}}, {6});
  expectMenu(t.imp, {{"Nota fiscal de balcão", 'o', "Impressão de nota fiscal de balcão"},
                     {"Recibo ", 'R', "Impressão de recibo"},
                     {"Clientes inadimplentes", 'l', "Impressão de clientes com contas vencidas"},
                     {"Lista de compras", 'i', "Impressão de mercadorias para compras"},
                     {"Contas a receber", 's', "Impressão de contas a receber hoje"},
                     {"Balanço", 'B', "Impressão de inventário de mercadorias"},
                     {"Movimentação de mercadoria", 'M', "Imprime relatorio de todas saidas e entradas de uma mercadoria"},
                     {"Orçamento", 'O', "Imprime orçamento"},
                     {"Caixa", 'C', "Imprime relatório de caixa por período"},
                     {"Mercadoria por grupo", 'M', "Imprime relatório de mercadorias por grupo"},
                     {"Relatório de preço", 'R', "Imprime relatório de preço"}}, {});
  expectMenu(t.config, {{"Dados", 'D', "Manutenção direta dos dados do programa"},
                        {"Unidades de medidas", 'U', "Configuração de unidades de medidas"},
                        {"Grupos de produtos", 'G', "Cadastro de grupos de produtos"},
                        {"Cabeçalho de impressão", 'C', "Altera cabeçalho de impreção"}}, {});
  expectMenu(t.dataconf, {{"Estoque", 'E', "Banco de dados de estoque"},
                          {"Clientes", 'C', "Banco de dados de clientes"},
                          {"Fornecedores", 'F', "Banco de dados de fornecedores"},
                          {"Entradas", 'n', "Banco de dados de entradas"},
                          {"Saídas", 'S', "Banco de dados de saídas"}}, {});
  expectMenu(t.fora, {{"Sobre o sistema", 'S', "Informações sobre o programa"},
                      {"Sair do sistema", 'r', "Abandona o programa"}}, {});
  for (std::size_t i = 0; i < t.util->size(); ++i) EXPECT_EQ((*t.util)[i].enabled, i != 4) << i;
}

}  // namespace
}  // namespace shell
