/*
 * Prints a one-page card for one goods item. FICHAMERC hands cardBody to print::printReport, and
 * cardBody selects the goods area and places labels and values at fixed rows and columns. Nothing
 * here moves to another record, so the item printed is the one the goods area already stands on
 * when the body runs.
 */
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

namespace reports {

namespace {

using print::printAt;

engine::Workspace& w() { return engine::db(); }

// Reads the selected area, so the goods must be selected first. "S" prints the flag and the expiry
// date, "N" a single sentence; with any other value nothing is printed on row 16.
void perishableRow() {
  const std::string perecivel = w().str("PERECIVEL");
  if (perecivel == "S") {
    printAt(16, 6, "Perecivel..:" + perecivel);
    printAt(16, 22, "Vencimento..:");
    printAt(16, 36, w().date("VENCIMENTO").display());
  } else if (perecivel == "N") {
    printAt(16, 2, "Mercadoria nao perecivel");
  }
}

void cardBody() {
  w().select(store::kEstoque);
  printAt(4, 1, "Ficha de mercadoria impressa em " + core::clock().today().display());
  printAt(5, 1, print::dashes(79));
  printAt(6, 6, "Nome...:" + w().str("NOME"));
  printAt(8, 6, "Codigo.:");
  // A value starts one blank after its label: "Codigo.:" fills columns 6 to 13, so the code goes
  // at 15. A longer label needs its value moved too.
  printAt(8, 15, print::natural(w().get("CODIGO")));
  printAt(10, 6, "Unidade de medida..:" + w().str("UM"));
  printAt(10, 32, "Quantidade.:");
  printAt(10, 45, print::natural(w().get("QTDE")));
  printAt(12, 6, "Preco de custo..:");
  printAt(12, 24, print::money(w().num("PRECOCUSTO")));
  printAt(12, 35, "Preco de revenda..:");
  printAt(12, 55, print::money(w().num("XPRECO")));
  printAt(14, 6, "Desconto promocional..:");
  printAt(14, 30, print::natural(w().get("PROMOCAO")) + " %");
  perishableRow();
  printAt(18, 6, "Estoque minimo..:");
  printAt(18, 24, print::natural(w().get("ESTOMIN")));
  printAt(18, 31, "Estoque maximo.:");
  printAt(18, 48, print::natural(w().get("ESTOMAX")));
  printAt(20, 6, "Ultimo movimento..:");
  printAt(20, 26, w().date("UV").display());
  printAt(22, 6, "Fornecedor..:");
  printAt(22, 20, print::zeroFilled(w().get("FORNECEDOR")));
  printAt(23, 1, print::dashes(79));
  printAt(24, 1, print::kFoot);
}

}  // namespace

void FICHAMERC() {
  ROUTINE("FICHAMERC");
  print::PrintRun run;
  run.name = "FICHAMERC";
  run.question = "Imprimir ficha da mercadoria selecionada ?";
  run.body = cardBody;  // no wait box: the card is one page
  print::printReport(run);
}

}  // namespace reports
