/*
 * Prints the goods price list, either for all goods or for one supplier picked from a list. GPRECO
 * asks which, sets the filter of the goods area accordingly and hands printReport a run whose body
 * walks whatever that filter leaves. Apart from their texts, the filter is what separates the two
 * lists, so it has to be in place before printReport is called.
 */
#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "registers/selection_list.h"
#include "reports/inventory_reports.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "toolkit/message_boxes.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace reports {

namespace {

using print::printAt;

engine::Workspace& w() { return engine::db(); }

// Title and column heading of the two lists: all goods, one supplier's goods.
struct PriceListTexts {
  std::string_view title;
  std::string_view heading;
};
constexpr PriceListTexts kAllGoods{
    "Listagem de preço geral emitida em "_cp,
    "Cod.   Descricao                                         Local Cod. forn. Preço"_cp};
constexpr PriceListTexts kSupplierGoods{
    "Listagem de preco geral emitida em ",
    "Cod.   Descricao                                         Local Forne. Preço"_cp};

// The goods of the current view of area 1, one line each, in table order.
void priceListBody(const PriceListTexts& texts) {
  w().select(store::kEstoque);
  w().goTop();
  printAt(4, 0, std::string(texts.title) + core::clock().today().display());
  printAt(5, 0, print::dashes(79));
  printAt(6, 0, texts.heading);
  // Goods start at row 7, and the closing rule and foot follow the last one: three goods fill rows
  // 7 to 9, with dashes at 10 and the foot at 11. An empty view puts the dashes at 7.
  int linha = 7;
  const engine::FieldRef codigo = w().field("CODIGO"), nome = w().field("NOME"), local = w().field("LOCAL"),
                         fornecedor = w().field("FORNECEDOR"), xpreco = w().field("XPRECO");
  std::string line;
  for (; !w().eof(); w().skip()) {
    line.clear();
    print::appendZeroFilled(line, codigo.number());
    line.append(" ").append(nome.stored().substr(0, 49)).append(" ").append(local.stored()).append(" ");
    print::appendZeroFilled(line, fornecedor.number());
    line += ' ';
    print::appendMoney(line, xpreco.num());
    printAt(linha++, 0, line);
  }
  printAt(linha, 0, print::dashes(79));
  printAt(linha + 1, 0, print::kFoot);
}

print::PrintRun priceListRun(const PriceListTexts& texts) {
  print::PrintRun run;
  run.name = "GPRECO";
  run.waitText = "Imprimindo relatório de preço..."_cp;
  // Captures the texts by reference, which holds because both constants live for the whole
  // program; a temporary would be gone when the body runs.
  run.body = [&texts] { priceListBody(texts); };
  return run;
}

// The supplier chosen from the suppliers list; false on Esc or when the list has none.
bool chooseSupplier(double& code) {
  registers::resetSelection();
  registers::SelectionList list;
  list.area = store::kFornec;
  list.window = {1, 0, 16, 78};
  list.helpLine = false;
  list.grid = {2, 1, 15, 79};
  list.columns = {"NOME", "CODIGO", "ESTADO", "INSC", "CGC"};
  list.headings = {"Nome", std::string("Código"_cp), "Estado", std::string("Inscrição"_cp), "CGC"};
  list.showAgain = false;
  const registers::ListResult result = registers::showSelectionList(list);
  toolkit::RSTENV(result.window);
  if (result.how == registers::ListClose::Abandoned || w().eof()) return false;
  // CODIGO is read from the current area, so the list must leave the suppliers selected on the
  // chosen record.
  code = w().num("CODIGO");
  return true;
}

void supplierPriceList() {
  double TCOD = 0;
  if (!chooseSupplier(TCOD)) return;
  w().select(store::kEstoque);
  const engine::FieldRef fornecedor = w().field("FORNECEDOR");
  // The filter refers to the local TCOD, so it must be replaced before this function returns;
  // setRestingFilter below does that.
  w().setFilter([&TCOD, fornecedor] { return !w().deleted() && fornecedor.num() == TCOD; },
                "fornecedor = tcod .and. !deleted()");
  print::printReport(priceListRun(kSupplierGoods));
  w().select(store::kEstoque);
  store::setRestingFilter();
}

}  // namespace

void GPRECO() {
  ROUTINE("GPRECO");
  if (toolkit::MSGBOX2("Imprimir geral ?") != 1) {
    supplierPriceList();
    return;
  }
  w().select(store::kEstoque);
  // Replaces a filter left on the goods, which would otherwise narrow the general list.
  store::setRestingFilter();
  print::printReport(priceListRun(kAllGoods));
}

}  // namespace reports
