/*
 * Prints the analytic list of goods: a block of lines for each item, then a closing rule and foot.
 * IMPGERAL hands goodsBody to print::printReport; goodsBody walks the goods area from the top and
 * passes the next free row through printGoodsItem. No filter is set here, so the view already in
 * force on the area decides which items appear.
 */
#include "reports/goods_reports.h"

#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "store/catalogue.h"

using namespace core::literals;

namespace reports {

namespace {

engine::Workspace& w() { return engine::db(); }

// The fields of the goods that an item's lines read, resolved once for the whole report.
struct ItemFields {
  engine::FieldRef nome, codigo, qtde, xpreco, promocao, perecivel, vencimento;
};

// The lines of the current goods item from row `linha`, each built in `line`; answers the row
// after them.
int printGoodsItem(int linha, const core::Date& today, const ItemFields& item, std::string& line) {
  using namespace print;
  static const std::string rule = dashes(79);
  printAt(linha++, 0, rule);
  line.assign("Nome..:").append(item.nome.stored()).append(" Codigo...:");
  appendZeroFilled(line, item.codigo.number());
  printAt(linha++, 0, line);
  line.assign("Qtde..:");
  appendNatural(line, item.qtde.number());
  line.append(" Preco...: R$");
  appendMoney(line, item.xpreco.num());
  const core::Number promocao = item.promocao.number();
  // A zero promotion is left out of the line altogether instead of being printed as 0%.
  if (promocao.value != 0) {
    line.append("  D. promocional..:");
    appendNatural(line, promocao);
    line += '%';
  }
  // The row is not advanced here, so that the perishable line can step to the next one and `linha
  // + 1` is right in both cases. Starting at row 5, a plain item fills 5 to 7 and answers 8; a
  // perishable one fills 5 to 8 and answers 9.
  printAt(linha, 0, line);
  if (item.perecivel.stored() == "S") {
    const core::Date expiry = item.vencimento.date();
    line.assign("Mercadoria perecivel com vencimento em ").append(expiry.display()).append("  -  Faltam ");
    line.append(std::to_string(expiry.daysSince(today))).append(" Dias para o vencimento da mercadoria");
    printAt(++linha, 0, line);
  }
  return linha + 1;
}

void goodsBody() {
  // Read once, so the title and every item's count of days use the same date even if midnight
  // passes during the run.
  const core::Date today = core::clock().today();
  print::printAt(4, 0, "- Relatorio analitico de mercadorias - Emitido em " + today.display());
  int linha = 5;
  w().select(store::kEstoque);
  const ItemFields item{w().field("NOME"),     w().field("CODIGO"),    w().field("QTDE"),      w().field("XPRECO"),
                        w().field("PROMOCAO"), w().field("PERECIVEL"), w().field("VENCIMENTO")};
  // One buffer serves all items: each line starts with assign(), which drops the previous text.
  std::string line;
  for (w().goTop(); !w().eof(); w().skip()) linha = printGoodsItem(linha, today, item, line);
  print::printAt(linha, 0, print::dashes(79));
  print::printAt(linha + 1, 0, "Controle de estoque - 1.05");
}

}  // namespace

void IMPGERAL() {
  ROUTINE("IMPGERAL");
  print::PrintRun run;
  run.name = "IMPGERAL";
  run.question = "Impressão analítica de todas mercadorias, Confirma ?"_cp;
  run.waitText = "Imprimindo relatório analítico de mercadorias..."_cp;
  run.body = goodsBody;
  print::printReport(run);
}

}  // namespace reports
