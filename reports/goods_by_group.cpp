#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "reports/inventory_reports.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"
#include "views/table_browse.h"

using namespace core::literals;

namespace reports {

namespace {

using print::printAt;

engine::Workspace& w() { return engine::db(); }

constexpr std::string_view kGroupsHelp = "F1 - Novo grupo / F2 - Alterar grupo / F3 - Exclui";

// The groups list. The groups have no NOME to search, so typed characters (and Backspace) are
// ignored; any other key closes the list on the highlighted group.
int groupListKey(int mode, int) {
  if (mode != toolkit::kBrowseException) return toolkit::kBrowseContinue;
  const int key = terminal::term().lastKey();
  const bool typed = (key >= 32 && key <= 122) || key == terminal::kBackspace;
  return typed ? toolkit::kBrowseContinue : toolkit::kBrowseClose;
}

// The group chosen from the list; false on Esc or when there is no group.
bool chooseGroup(std::string& group) {
  const toolkit::EnvRecord window = toolkit::WIN(5, 5, 15, 75);
  w().select(store::kGrupos);
  w().goTop();  // the list opens on the first group, not wherever the groups editor left it
  toolkit::DWNMSG(kGroupsHelp);
  views::TableBrowseOptions options;
  options.callback = groupListKey;
  views::tableBrowse(6, 6, 14, 74, options);
  w().select(store::kGrupos);
  // With no group there is nothing to choose: stop as on Esc rather than list the goods
  // without a group under a blank title.
  if (terminal::term().lastKey() == terminal::kEsc || w().eof()) {
    toolkit::RSTENV(window);
    return false;
  }
  group = w().str("GRUPO");
  toolkit::DWNMSG(print::kFoot);
  toolkit::RSTENV(window);
  return true;
}

void groupBody(const std::string& group) {
  w().select(store::kEstoque);
  const engine::FieldRef grupo = w().field("GRUPO");
  w().setFilter([&group, grupo] { return !w().deleted() && grupo.stored() == group; }, "grupo = tgrupo .and. !deleted()");
  w().goTop();
  printAt(4, 0, "Lista de mercadorias por grupo emitida em " + core::clock().today().display());
  printAt(5, 0, print::dashes(79));
  printAt(6, 0, "UM Nome                                             -Qtde   -Preço    -Parcial"_cp);
  int linha = 7;
  double tot = 0;
  const engine::FieldRef um = w().field("UM"), nome = w().field("NOME"), qtde = w().field("QTDE"),
                         xpreco = w().field("XPRECO");
  std::string line, amountText;
  for (; !w().eof(); w().skip()) {
    const core::Number quantity = qtde.number();
    const double price = xpreco.num();
    const double amount = quantity.value * price;
    line.assign(um.stored()).append(" ").append(nome.stored().substr(0, 47)).append(" ");
    print::appendZeroFilled(line, quantity);
    line += ' ';
    print::appendMoney(line, price);
    amountText.clear();
    print::appendMoney(amountText, amount);
    print::appendColumn(line, amountText);
    printAt(linha++, 0, line);
    print::addRounded(tot, amount);
  }
  printAt(linha, 0, print::dashes(79));
  printAt(linha + 1, 0, "Total.....: R$" + print::money(tot));
  printAt(linha + 2, 0, print::dashes(79));
  printAt(linha + 3, 0, print::kFoot);
}

}  // namespace

void MERCGRUPO() {
  ROUTINE("MERCGRUPO");
  std::string TGRUPO;
  if (!chooseGroup(TGRUPO)) return;
  print::PrintRun run;
  run.name = "MERCGRUPO";
  run.question = "Emitir grupo " + TGRUPO;
  run.waitText = "Imprimindo lista de mercadorias por grupo...";
  run.body = [&TGRUPO] { groupBody(TGRUPO); };
  print::printReport(run);
  w().select(store::kEstoque);
  store::setRestingFilter();
}

}  // namespace reports
