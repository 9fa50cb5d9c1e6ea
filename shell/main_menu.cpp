/*
 * Builds the menus from tables of text and routine names, starts the program, then gives control
 * to the menu bar for the rest of the run. A table entry names its routine as a string; addItems
 * looks that name up in the map made by standardRoutines and wires the result into the tree. MAIN
 * loads on the plain screen first, then draws the desktop, builds the tree from the routines held
 * in shellState and enters mainLoop. Esc on the bar and SAI ask the exit question here, while ALTC
 * lets the toolkit ask it.
 */
#include "shell/main_menu.h"

#include <string_view>
#include <vector>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "maintenance/accounting_disk_screen.h"
#include "maintenance/data_browse.h"
#include "maintenance/expiry_check.h"
#include "maintenance/reorganization_screen.h"
#include "movements/cancellation.h"
#include "movements/counter_documents.h"
#include "movements/inflows.h"
#include "movements/quotes.h"
#include "movements/sales.h"
#include "movements/settling.h"
#include "registers/clients_register.h"
#include "registers/code_tables.h"
#include "registers/employees_register.h"
#include "registers/goods_register.h"
#include "registers/suppliers_register.h"
#include "reports/inventory_reports.h"
#include "reports/movement_reports.h"
#include "reports/people_reports.h"
#include "reports/report_catalogue.h"
#include "shell/about_box.h"
#include "shell/calculator.h"
#include "shell/cd_player.h"
#include "shell/print_header.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/centra.h"
#include "toolkit/events.h"
#include "toolkit/form_reader.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace shell {

using namespace core::literals;

namespace {

constexpr std::string_view kLeaveQuestion = "Deseja realmente sair do programa ?";

// One pull-down item: label, message-line text, and the routine it runs.
struct ItemDef {
  std::string_view label;
  std::string_view message;
  std::string_view routine;
};

// The "&" marks the letter after it as the hot key; without one the first letter serves.
// "E&ntradas" answers to n, which leaves e to "Estoque". The digit ending each routine name is an
// area number, matched by the loop in standardRoutines.
const std::vector<ItemDef> kDataconf = {
    {"Estoque", "Banco de dados de estoque", "DATABROWSE1"},
    {"Clientes", "Banco de dados de clientes", "DATABROWSE2"},
    {"Fornecedores", "Banco de dados de fornecedores", "DATABROWSE3"},
    {"E&ntradas", "Banco de dados de entradas", "DATABROWSE4"},
    {"Saídas"_cp, "Banco de dados de saídas"_cp, "DATABROWSE5"},
};

const std::vector<ItemDef> kCad = {
    {"&Funcionários"_cp, "Controle do banco de Funcionários"_cp, "CADFUNC"},
    {"&Clientes", "Controle do banco de clientes", "CADCLIE"},
    {"&Fornecedores", "Controle do banco de fornecedores", "FORNECEDOR"},
    {"&Mercadorias", "Controle do banco de mercadorias", "ESTOQUE"},
};

const std::vector<ItemDef> kMovBeforeSep = {
    {"&Entradas", "Controle de entrada de mercadoria", "ENTRADA"},
    {"&Saídas"_cp, "Controle de saídas de mercadoria"_cp, "SAIDAS"},
};
const std::vector<ItemDef> kMovAfterSep = {
    {"&Cancelamento de saída"_cp, "Cancela movimento de saida", "CANC_CONTA"},
    {"&Abater contas", "Abate contas do cliente", "ABATE_CONTA"},
};

// Follows the items that buildMenuTree adds one by one, so hot keys compete with those: d finds
// "Disco contábil" before "C&D-play".
const std::vector<ItemDef> kUtilAfterSep = {
    {"Calculadora", "Calculadora do sistema", "CALCU"},
    {"C&alendário"_cp, "Calendário do sistema"_cp, "NADA"},
    {"C&D-play", "Tocados de CD", "CDPLAYER"},
};

// Some letters repeat here. Pressing m runs RELMOV and r runs RECIBO, as those items stand earlier
// than "Mercadoria por grupo" and "Relatório de preço"; changing the order changes what a hot key
// runs.
const std::vector<ItemDef> kImp = {
    {"N&ota fiscal de balcão"_cp, "Impressão de nota fiscal de balcão"_cp, "DEBALCAO"},
    {"Recibo ", "Impressão de recibo"_cp, "RECIBO"},
    {"C&lientes inadimplentes", "Impressão de clientes com contas vencidas"_cp, "INACLIG"},
    {"L&ista de compras", "Impressão de mercadorias para compras"_cp, "LISTA"},
    {"Conta&s a receber", "Impressão de contas a receber hoje"_cp, "ARECEBER"},
    {"&Balanço"_cp, "Impressão de inventário de mercadorias"_cp, "BALANCO"},
    {"Movimentação de mercadoria"_cp, "Imprime relatorio de todas saidas e entradas de uma mercadoria", "RELMOV"},
    {"Orçamento"_cp, "Imprime orçamento"_cp, "ORCAMENTO"},
    {"Caixa", "Imprime relatório de caixa por período"_cp, "ICAIXA"},
    {"Mercadoria por grupo", "Imprime relatório de mercadorias por grupo"_cp, "MERCGRUPO"},
    {"Relatório de preço"_cp, "Imprime relatório de preço"_cp, "GPRECO"},
};

const std::vector<ItemDef> kFora = {
    {"Sobre o sistema", "Informações sobre o programa"_cp, "SOBRE"},
    {"Sai&r do sistema", "Abandona o programa", "SAI"},
};

// Adds the items in table order, after whatever the menu already holds. at() throws
// std::out_of_range for a name missing from the map, so a misspelt routine stops the building of
// the tree instead of waiting until the item is picked.
void addItems(const toolkit::DownMenu& menu, const std::vector<ItemDef>& items, const Routines& routines) {
  for (const ItemDef& item : items) {
    toolkit::ADDDOWNITEM(menu, item.label, {.message = item.message, .action = routines.at(std::string(item.routine))});
  }
}

// An item that opens a sub-menu as a pop-up: first item highlighted, top row 5, left column 45.
toolkit::Action openPopUp(const toolkit::DownMenu& menu) {
  // The closure keeps the menu handle, not the items, so it may be made before the menu is filled:
  // buildMenuTree fills t.imp last, and the pop-up still shows its items.
  return [menu] { toolkit::DOWNMENU(menu, {.top = 5, .left = 45}); };
}

void backup() {
  ROUTINE("BACKUP");
  toolkit::MSGBOX1("Va para o dos e digite backup");
}

// The calendar item: nothing to show.
void NADA() { ROUTINE("NADA"); }

// F10 opens the calculator over whatever is waiting for a key.
void bindCalculator() {
  toolkit::setKeyHandler(terminal::kF10, [](const std::string&, int, const std::string&) { CALCU(); });
}

void bindAltC() {
  toolkit::setKeyHandler(terminal::kAltC, [](const std::string&, int, const std::string&) { ALTC(); });
}

// Steps of the plain loading screen before the tables open.
void showLoadingTitle() {
  toolkit::KTSCROLL();
  toolkit::SETPOS(0, 0);
  toolkit::formReader().read = toolkit::ReadState{};  // no form is pending
  toolkit::SETCOLOR("gr+/r");
  // The 78 blanks paint columns 0 to 77 of row 0 in the title colours, and CENTRA then writes over
  // them; the colour changes again before the first message.
  toolkit::KTDEVOUT(std::string(78, ' '));
  toolkit::CENTRA(0, "[ Controle de estoque 1.05 - Aguarde a carga do sistema ]");
  toolkit::SETCOLOR("w/n");
  toolkit::KTQOUT({"Carregando bancos de dados..."});
}

// Run-wide settings. Dates are always shown dd/mm/yyyy with four-digit years (core::Date);
// the form reader runs without its scoreboard line and with confirm on.
void runWideSettings() {
  toolkit::ReaderSettings& reader = toolkit::formReader().settings;
  reader.scoreboard = false;
  reader.confirm = true;
}

[[noreturn]] void mainLoop(const MenuTree& tree) {
  for (;;) {
    toolkit::BARMENU(tree.bar);
    // The key is tested first, so the question appears only when the bar was left with Esc. Any
    // other return, or an answer other than 1, goes round the loop and shows the bar again.
    if (terminal::term().lastKey() == terminal::kEsc && toolkit::MSGBOX2(kLeaveQuestion) == 1) {
      toolkit::QEXIT(toolkit::ExitQuestion::AlreadyAnswered);
    }
  }
}

}  // namespace

Routines standardRoutines() {
  Routines r;
  r["INACLIG"] = reports::INACLIG;
  r["ARECEBER"] = reports::ARECEBER;
  r["ICAIXA"] = reports::ICAIXA;
  r["RELMOV"] = reports::RELMOV;
  r["CADFUNC"] = registers::CADFUNC;
  r["CADCLIE"] = registers::CADCLIE;
  r["FORNECEDOR"] = registers::FORNECEDOR;
  r["ESTOQUE"] = registers::ESTOQUE;
  r["UNICONF"] = registers::UNICONF;
  r["GRUPOCAD"] = registers::GRUPOCAD;
  r["ENTRADA"] = movements::ENTRADA;
  r["SAIDAS"] = movements::SAIDAS;
  r["CANC_CONTA"] = movements::CANC_CONTA;
  r["ABATE_CONTA"] = movements::ABATE_CONTA;
  r["ORCAMENTO"] = movements::ORCAMENTO;
  r["DEBALCAO"] = movements::DEBALCAO;
  r["RECIBO"] = movements::RECIBO;
  r["AUTCAB"] = AUTCAB;
  r["LISTA"] = reports::LISTA;
  r["BALANCO"] = reports::BALANCO;
  r["MERCGRUPO"] = reports::MERCGRUPO;
  r["GPRECO"] = reports::GPRECO;
  r["BACKUP"] = backup;
  r["ORGANIZAR"] = maintenance::ORGANIZAR;
  // area is captured by value, so each routine keeps its own number; a reference would point at a
  // loop variable that is gone by the time an item is picked.
  for (int area = store::kEstoque; area <= store::kSaida; ++area)
    r["DATABROWSE" + std::to_string(area)] = [area] { maintenance::DATABROWSE(area); };
  r["CONTDISCO"] = maintenance::CONTDISCO;
  r["CALCU"] = CALCU;
  r["NADA"] = NADA;
  r["CDPLAYER"] = CDPLAYER;
  r["SOBRE"] = SOBRE;
  r["SAI"] = SAI;
  return r;
}

MenuTree buildMenuTree(const Routines& routines) {
  using namespace toolkit;
  // The menu handles exist before anything is wired, so the bar can point at pull-downs that are
  // still empty. The initialisers follow the order of the fields of MenuTree.
  MenuTree t{NEWBARMENU(),   NEWDOWNMENU(), NEWDOWNMENU(), NEWDOWNMENU(), NEWDOWNMENU(),
             NEWDOWNMENU(), NEWDOWNMENU(), NEWDOWNMENU()};
  addItems(t.dataconf, kDataconf, routines);

  ADDBARITEM(t.bar, "&Cadastros", {.message = "Opções de controle dos dados"_cp, .action = t.cad});
  ADDBARITEM(t.bar, "&Movimentos", {.message = "Opções de controle de movimentos"_cp, .action = t.mov});
  ADDBARITEM(t.bar, "&Ultilitários"_cp, {.message = "Utilitários do sistema"_cp, .action = t.util});
  ADDBARITEM(t.bar, "&Configuração"_cp, {.message = "Menu com a configuração do programa"_cp, .action = t.config});
  ADDBARITEM(t.bar, "&Sair", {.message = "Sai do sistema", .action = t.fora});

  addItems(t.cad, kCad, routines);
  addItems(t.mov, kMovBeforeSep, routines);
  ADDDOWNSEP(t.mov);
  addItems(t.mov, kMovAfterSep, routines);

  ADDDOWNITEM(t.util, "Impressões"_cp, {.message = "Diversas opções de impressões"_cp, .action = openPopUp(t.imp)});
  ADDDOWNITEM(t.util, "Organização de dados"_cp,
              {.message = "Remove dados inválidos do sistema"_cp, .action = routines.at("ORGANIZAR")});
  ADDDOWNITEM(t.util, "Backup",
              {.message = "Cria e restaura disco de backup do sistema", .action = routines.at("BACKUP")});
  ADDDOWNITEM(t.util, "Disco contábil"_cp,
              {.message = "Cria disco com movimentos para contabilidades", .action = routines.at("CONTDISCO")});
  ADDDOWNITEM(t.util, "Rede Movaris QTR1", {.message = "Disponibiliza banco de dados para Rede Movaris Quintara 01"});
  // Positions count from 1 in the order of adding: Impressões 1, Organização de dados 2, Backup 3,
  // Disco contábil 4, Rede Movaris 5. Putting an item above this one means changing the number.
  SETDOWNITEM(t.util, 5, ItemState::Disabled);
  ADDDOWNSEP(t.util);
  addItems(t.util, kUtilAfterSep, routines);

  ADDDOWNITEM(t.config, "Dados",
              {.message = "Manutenção direta dos dados do programa"_cp, .action = openPopUp(t.dataconf)});
  ADDDOWNITEM(t.config, "Unidades de medidas",
              {.message = "Configuração de unidades de medidas"_cp, .action = routines.at("UNICONF")});
  ADDDOWNITEM(t.config, "Grupos de produtos",
              {.message = "Cadastro de grupos de produtos", .action = routines.at("GRUPOCAD")});
  ADDDOWNITEM(t.config, "Cabeçalho de impressão"_cp,
              {.message = "Altera cabeçalho de impreção"_cp, .action = routines.at("AUTCAB")});

  addItems(t.fora, kFora, routines);
  addItems(t.imp, kImp, routines);
  return t;
}

ShellState& shellState() {
  // Built on the first call, when the default member initialiser fills in the standard routines;
  // resetShell brings back the same starting point, with an unbuilt tree.
  static ShellState state;
  return state;
}

void resetShell() { shellState() = ShellState{}; }

void startUp() {
  runWideSettings();
  showLoadingTitle();
  store::DatainitOptions open;
  // Another station is compacting this table: the operator sees what the start-up waits for.
  open.waiting = [](const store::TableDef& t) {
    toolkit::KTQOUT({std::string("Aguardando outra estação liberar "_cp) + t.path + "..."});  // shown at once
  };
  store::DATAINIT(engine::db(), open);
  maintenance::CARREGA();
  toolkit::KTQOUT({"Configurando abiente..."});
  bindCalculator();
  bindAltC();
  // Applied once more so that the reader settings hold at the end of the start-up, whatever the
  // steps in between set.
  runWideSettings();
  toolkit::KTQOUT({"Sucesso..."});
  toolkit::KTQOUT({"Preparando para carregar o sistema..."});
}

void MAIN() {
  ROUTINE("MAIN");
  startUp();
  reports::registerReports();
  toolkit::DESKTOP({.title = kProgramTitle, .font = "Times News Roman"});
  toolkit::SETCOLOR("n/w*");
  ShellState& s = shellState();
  // The routine map is read here, so a replaced entry counts only if it was put in before MAIN
  // reached this point.
  s.tree = buildMenuTree(s.routines);
  toolkit::SETCURSOR(0);
  mainLoop(s.tree);
}

void SAI() {
  ROUTINE("SAI");
  // On any other answer this returns to the menu that ran it, which is still open and takes the
  // next key.
  if (toolkit::MSGBOX2(kLeaveQuestion) == 1) toolkit::QEXIT(toolkit::ExitQuestion::AlreadyAnswered);
}

void ALTC() {
  ROUTINE("ALTC");
  // The order matters: while KTEXIT waits for the answer the key has no handler, and the rebinding
  // is reached only if the program goes on.
  toolkit::removeKeyHandler(terminal::kAltC);
  toolkit::KTEXIT();
  bindAltC();
}

}  // namespace shell
