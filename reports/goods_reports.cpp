#include "reports/goods_reports.h"

#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "reports/print/print_layout.h"
#include "reports/print/print_output.h"
#include "reports/print/print_run.h"
#include "store/catalogue.h"
#include "store/engine/workspace.h"

using namespace core::literals;

namespace reports {

namespace {

engine::Workspace& w() { return engine::db(); }

// The lines of the current goods item from row `linha`; answers the row after them.
int printGoodsItem(int linha, const core::Date& today) {
  using namespace print;
  printAt(linha++, 0, dashes(79));
  printAt(linha++, 0, "Nome..:" + w().str("NOME") + " Codigo...:" + zeroFilled(w().get("CODIGO")));
  std::string quantity = "Qtde..:" + natural(w().get("QTDE")) + " Preco...: R$" + money(w().num("XPRECO"));
  if (w().num("PROMOCAO") != 0) quantity += "  D. promocional..:" + natural(w().get("PROMOCAO")) + "%";
  printAt(linha, 0, quantity);
  if (w().str("PERECIVEL") == "S") {
    const core::Date expiry = w().date("VENCIMENTO");
    printAt(++linha, 0, "Mercadoria perecivel com vencimento em " + expiry.display() + "  -  Faltam " +
                            std::to_string(expiry.daysSince(today)) + " Dias para o vencimento da mercadoria");
  }
  return linha + 1;
}

void goodsBody() {
  const core::Date today = core::clock().today();
  print::printAt(4, 0, "- Relatorio analitico de mercadorias - Emitido em " + today.display());
  int linha = 5;
  w().select(store::kEstoque);
  for (w().goTop(); !w().eof(); w().skip()) linha = printGoodsItem(linha, today);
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
