// RELMOV: every inflow line (with its supplier) and every sale line of one goods item. The
// suppliers are read once into a lookup by code, so the report reads each table once.
#include <memory>
#include <string>
#include <unordered_map>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "registers/selection_list.h"
#include "reports/movement_reports.h"
#include "store/catalogue.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace reports {

namespace {

engine::Workspace& w() { return engine::db(); }

const registers::SelectionList& goodsList() {
  static const registers::SelectionList list = [] {
    registers::SelectionList l;
    l.area = store::kEstoque;
    l.window = {1, 0, 21, 78};
    l.color = "n/w*";
    l.helpLine = "<Enter> Seleciona mercadoria";
    l.grid = {2, 1, 15, 77};
    l.columns = {"NOME", "XPRECO", "QTDE"};
    l.headings = {"Nome", std::string("Preço R$"_cp), "Qtde"};
    l.showAgain = false;
    return l;
  }();
  return list;
}

// The rows of the lines of `area` whose MERCADORIA is `goods`, from `linha`; answers the next row.
// `who` names the line's supplier or client.
int movementRows(int area, const std::string& goods, int linha, const std::function<std::string()>& who,
                 const char* dateField) {
  w().select(area);
  const engine::FieldRef mercadoria = w().field("MERCADORIA"), date = w().field(dateField), qtde = w().field("QTDE");
  std::string line;
  for (w().goTop(); !w().eof(); w().skip()) {
    if (mercadoria.stored() != goods) continue;
    line.assign("- ").append(who()).append(" ").append(date.date().display()).append(" ");
    print::appendNatural(line, qtde.number());
    print::printAt(linha++, 0, line);
  }
  return linha;
}

}  // namespace

SupplierName supplierIndex() {
  auto names = std::make_shared<std::unordered_map<double, std::string>>();
  w().select(store::kFornec);
  const engine::FieldRef codigo = w().field("CODIGO"), nome = w().field("NOME");
  for (w().goTop(); !w().eof(); w().skip()) names->emplace(codigo.num() + 0.0, nome.stored());  // first kept
  return [names](double code) {
    const auto found = names->find(code + 0.0);
    return found == names->end() ? std::string(50, ' ') : found->second;
  };
}

void movementBody(const std::string& goods, const SupplierName& supplierName) {
  using print::printAt;
  printAt(4, 0, "- Relatorio de movimentacao de " + goods);
  printAt(5, 0, print::dashes(78));
  printAt(6, 0, "- Entradas");
  printAt(7, 0, print::dashes(78));
  printAt(8, 0, "- Empresa                                           -Data      - Qtde");
  w().select(store::kEntradas);
  const engine::FieldRef empresacod = w().field("EMPRESACOD");
  int linha = movementRows(store::kEntradas, goods, 9, [&supplierName, empresacod] {
    const std::string name = supplierName(empresacod.num());
    w().select(store::kEntradas);  // the name may have been looked for in the suppliers' area
    return name;
  }, "DATA");
  printAt(linha++, 0, print::dashes(78));
  printAt(linha++, 0, "- Saidas");
  printAt(linha++, 0, print::dashes(78));
  printAt(linha++, 0, "- Cliente                                           -Data      - Qtde");
  w().select(store::kSaida);
  const engine::FieldRef cliente = w().field("CLIENTE");
  linha = movementRows(store::kSaida, goods, linha, [cliente] { return std::string(cliente.stored()); }, "VENCIMENTO");
  printAt(linha++, 0, print::dashes(78));
  printAt(linha, 0, std::string(print::kFoot));
}

void RELMOV() {
  ROUTINE("RELMOV");
  registers::resetSelection();
  const registers::ListResult list = registers::showSelectionList(goodsList());
  const bool onGoods = !w().eof();  // an empty list leaves no goods to report on
  const std::string goods = w().str("NOME");
  toolkit::RSTENV(list.window);
  if (list.how == registers::ListClose::Abandoned || !onGoods) return;
  print::PrintRun run;
  run.name = "RELMOV";
  run.question = "Emitir relatório de movimentação de mercadoria ?"_cp;
  run.waitText = "Imprimindo...";
  run.body = [&goods] { movementBody(goods, supplierIndex()); };
  print::printReport(run);
}

}  // namespace reports
