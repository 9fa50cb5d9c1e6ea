/*
 * Prints or previews the inventory balance, at cost or sale price, grouped by tax class with a
 * total for each class and a general one. The routines called from the BALANCO menu differ only in
 * the two arguments they give balance(), which builds the run and leaves the work to balanceBody.
 * That function goes through the goods once per class, each time under a different filter, while
 * one row counter and one general total carry on from class to class. The normal filter is put
 * back after the last class.
 */
#include <array>
#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "reports/float_point.h"
#include "reports/inventory_reports.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "toolkit/menus.h"

using namespace core::literals;

namespace reports {

namespace {

using print::printAt;

engine::Workspace& w() { return engine::db(); }

constexpr std::string_view kColumnHeading = "UM  Nome                                           Qtde    Preco     parcial";
constexpr std::string_view kTotalLabel = "Total geral ....................:";

struct TaxClass {
  char tipo;
  std::string_view title;
};
// Classes print in this order. An item whose TIPO starts with another letter falls in no class and
// so enters no total.
constexpr std::array<TaxClass, 3> kClasses = {{
    {'T', "Balanço de mercadorias tributadas"_cp},
    {'I', "Balanço de mercadorias isentas"_cp},
    {'O', "Balanço de outras mercadorias"_cp},
}};

// The fields of the goods that an item's line reads, resolved once for the whole balance.
struct ItemFields {
  // `price` is PRECOCUSTO or XPRECO, as balance() chose; the code that prints an item does not
  // know which.
  engine::FieldRef um, nome, qtde, price;
};

// The current item's line, built in `line`; answers its amount.
double printItem(int row, const ItemFields& item, std::string& line) {
  const double price = item.price.num();
  const core::Number qtde = item.qtde.number();
  const double amount = qtde.value * price;
  line.assign(item.um.stored());
  line += ' ';
  // The name is cut to 46 characters so that the quantity and the amounts stay in their columns.
  line.append(item.nome.stored().substr(0, 46));
  line += ' ';
  print::appendZeroFilled(line, qtde);
  line += ' ';
  print::appendMoney(line, price);
  line += ' ';
  print::appendMoney(line, amount);
  printAt(row, 0, line);
  return amount;
}

// One tax class: title, pages of items (the column heading at the top of each), its total.
// The page break tests the counter after every record, printed or not.
double printClass(print::PagedLines& linha, const TaxClass& taxClass, const ItemFields& item) {
  const char tipo = taxClass.tipo;
  const engine::FieldRef tipoField = w().field("TIPO");
  // The filter stays on the area after this function returns, until the next class or
  // setRestingFilter() replaces it, so it captures its values by copy and not by reference.
  w().setFilter([tipo, tipoField] { return !w().deleted() && tipoField.stored().front() == tipo; },
                std::string("tipo = \"") + tipo + "\" .and. !deleted()");
  printAt(linha.row(), 0, taxClass.title);
  printAt(linha.row() + 1, 0, print::dashes(79));
  linha.advance(2);
  // Must follow setFilter(), so that the walk starts on the first record of this class and not
  // where the previous one ended.
  w().goTop();
  double tot = 0;
  std::string line;
  while (!w().eof()) {
    // Printed only while records remain: a class with none goes from its title straight to a zero
    // total, and a page that fills on the last record leaves no stray heading. For the first class
    // the title is on row 6, the rule on 7, this heading on 8 and the first item on 9.
    printAt(linha.row(), 0, kColumnHeading);
    linha.advance();
    // When the page is full, skip() still runs before the condition ends the loop. The next page
    // therefore starts on the following record, and no item is printed twice.
    for (bool pageFull = false; !w().eof() && !pageFull; w().skip()) {
      // Goods with zero stock are passed over; a negative quantity is printed and lowers the
      // total.
      if (item.qtde.num() != 0) {
        print::addRounded(tot, printItem(linha.row(), item, line));
        linha.advance();
      }
      pageFull = linha.breakIfFull(tot);
    }
  }
  printAt(linha.row(), 0, print::dashes(79));
  // The total is cut after its second decimal, not rounded: 1234.567 would print as 1,234.56.
  printAt(linha.row() + 1, 0, std::string(kTotalLabel) + FLOAT_POINT(tot));
  linha.advance(2);
  return tot;
}

void signature(int row) {
  printAt(row, 30, print::placeAndDate(core::clock().today()));
  printAt(row + 3, 30, print::boxRule(49));
  printAt(row + 4, 0, print::kFoot);
}

void balanceBody(const char* priceField, BalanceOutput output) {
  const std::string title = output == BalanceOutput::Preview ? std::string("Balanço"_cp) : "Balanco";
  w().select(store::kEstoque);
  printAt(4, 0, title + " de mercadorias inventariadas em " + core::clock().today().display());
  printAt(5, 0, print::dashes(79));
  // Row 6 is the first one free under the title on 4 and the rule on 5. All classes share this
  // counter, so a class continues on the page where the previous one stopped.
  print::PagedLines linha(6);
  double gtot = 0;
  const ItemFields item{w().field("UM"), w().field("NOME"), w().field("QTDE"), w().field(priceField)};
  for (const TaxClass& taxClass : kClasses) gtot += printClass(linha, taxClass, item);
  printAt(linha.row(), 0, print::dashes(79));
  printAt(linha.row() + 1, 0, std::string(kTotalLabel) + FLOAT_POINT(gtot));
  // Without this the goods area would keep showing only the last class, 'O', to whatever uses it
  // next.
  store::setRestingFilter();
  // The last total is on `row() + 1`, so two blank rows separate it from the place and date; the
  // signature rule comes three rows lower and the foot one below that.
  signature(linha.row() + 4);
}

}  // namespace

void balance(BalancePrice price, BalanceOutput output) {
  const char* priceField = price == BalancePrice::Cost ? "PRECOCUSTO" : "XPRECO";
  print::PrintRun run;
  run.name = output == BalanceOutput::Preview ? (price == BalancePrice::Cost ? "VBCUSTO" : "VBVENDA")
                                              : (price == BalancePrice::Cost ? "BCUSTO" : "BVENDA");
  run.question = "Deseja realmente emitir balanço de marcadorias ?"_cp;
  run.waitText = run.name == "BVENDA" ? std::string("Imprimindo balanco de mercadorias...")
                                      : std::string("Imprimindo balanço de mercadorias..."_cp);
  // Both values are copied into the body. `priceField` points to a string literal, so the copied
  // pointer stays valid whenever the body runs.
  run.body = [priceField, output] { balanceBody(priceField, output); };
  if (output == BalanceOutput::Preview) print::previewReport(run);
  else print::printReport(run);
}

void BCUSTO() {
  ROUTINE("BCUSTO");
  balance(BalancePrice::Cost, BalanceOutput::Printer);
}

void BVENDA() {
  ROUTINE("BVENDA");
  balance(BalancePrice::Sale, BalanceOutput::Printer);
}

void VBCUSTO() {
  ROUTINE("VBCUSTO");
  balance(BalancePrice::Cost, BalanceOutput::Preview);
}

void VBVENDA() {
  ROUTINE("VBVENDA");
  balance(BalancePrice::Sale, BalanceOutput::Preview);
}

// The items hold the routines themselves, and all are added before DOWNMENU opens the menu at row
// 10, column 40.
void BALANCO() {
  ROUTINE("BALANCO");
  const toolkit::DownMenu menu = toolkit::NEWDOWNMENU();
  toolkit::ADDDOWNITEM(menu, "Preço de custo"_cp,
                       {.message = "Impressão do balanço com preço de custo"_cp, .action = toolkit::Action(BCUSTO)});
  toolkit::ADDDOWNITEM(menu, "Preço de venda"_cp,
                       {.message = "Impressão do balanço com preço de venda"_cp, .action = toolkit::Action(BVENDA)});
  toolkit::ADDDOWNITEM(menu, "Visualizar balaço de custo"_cp,
                       {.message = "Visualizacao do balanço com preço de venda"_cp, .action = toolkit::Action(VBCUSTO)});
  toolkit::ADDDOWNITEM(menu, "Visualizar balaço de venda"_cp,
                       {.message = "Visualizacao do balanço com preço de venda"_cp, .action = toolkit::Action(VBVENDA)});
  toolkit::DOWNMENU(menu, {.top = 10, .left = 40});
}

}  // namespace reports
