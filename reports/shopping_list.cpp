/*
 * Prints a shopping list: one row for each stock record whose QTDE is below its ESTOMAX, with the
 * amount needed to fill it up. LISTA() only describes the run and hands listBody() to
 * printReport() to write the rows. listBody() leaves the stock area selected and at its end.
 */
#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "core/value.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "reports/inventory_reports.h"
#include "store/catalogue.h"

using namespace core::literals;

namespace reports {

namespace {

using print::printAt;

engine::Workspace& w() { return engine::db(); }

void listBody() {
  printAt(4, 0, "Lista de compras emitida em " + core::clock().today().display());
  printAt(5, 0, print::dashes(79));
  printAt(6, 0, "Nome                                              -Codigo  -Quantidade");
  int linha = 7;
  w().select(store::kEstoque);
  const engine::FieldRef estomax = w().field("ESTOMAX"), qtde = w().field("QTDE"), nome = w().field("NOME"),
                         codigo = w().field("CODIGO");
  std::string line;
  for (w().goTop(); !w().eof(); w().skip()) {
    // ESTOMAX 50 with QTDE 12 lists 38; an item at or above its maximum is skipped.
    const double missing = estomax.num() - qtde.num();
    if (missing <= 0) continue;
    line.assign(nome.stored()).append(" ");
    print::appendZeroFilled(line, codigo.number());
    line.append("   ");
    print::appendZeroFilled(line, core::Number{missing, 10, 0});
    printAt(linha++, 0, line);
  }
  // linha is already the row after the last item, so with nothing missing the rule lands on row 7
  // and the footer on row 8.
  printAt(linha, 0, print::dashes(79));
  printAt(linha + 1, 0, print::kFoot);
}

}  // namespace

void LISTA() {
  ROUTINE("LISTA");
  print::PrintRun run;
  run.name = "LISTA";
  run.question = "Deseja realmente emitir lista de compras ?";
  run.waitText = "Imprimindo lista de compras...";
  run.body = listBody;
  print::printReport(run);
}

}  // namespace reports
