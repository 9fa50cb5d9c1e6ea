// COMISIONA: the highlighted employee's commission on the sale lines due in a period, on the
// gross value of each line (the line's discount does not reduce it).
#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "reports/movement_reports.h"
#include "reports/period_form.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "toolkit/message_boxes.h"

using namespace core::literals;

namespace reports {

namespace {

engine::Workspace& w() { return engine::db(); }

// The operator's choices and the employee's data, filled by COMISIONA before printing. The filter
// and the body both refer to this one object.
struct Sheet {
  Period period;
  bool includeUnpaid = false;
  bool detailed = false;
  std::string name;   // the employee's NOME
  core::Value code;   // CODIGO
  double percent = 0; // PORCENT
};

// The lines of the current view, one row each from row 9 when detailed; answers the total.
double commissionLines(const Sheet& s, int& linha) {
  double total = 0;
  // The view is the filter COMISIONA has set on the sale lines, so the area must be selected
  // before fields are resolved and records walked.
  w().select(store::kSaida);
  const engine::FieldRef xpreco = w().field("XPRECO"), qtde = w().field("QTDE"), mercadoria = w().field("MERCADORIA");
  std::string line;
  for (w().goTop(); !w().eof(); w().skip()) {
    const double price = xpreco.num();
    const core::Number quantity = qtde.number();
    // With 5 %, 3 units at 4.79 give 0.7185, which enters the total as 0.72; 2 units at 10.00 give
    // 1.00 whatever their discount, making 1.72 together.
    const double amount = price * quantity.value * s.percent / 100;
    // The amount is added before the test for the detailed sheet, so both kinds of sheet reach the
    // same total.
    print::addRounded(total, amount);
    if (!s.detailed) continue;
    line.assign(mercadoria.stored()).append(" ");
    print::appendNatural(line, quantity);
    line += ' ';
    print::appendMoney(line, price);
    line += ' ';
    print::appendMoney(line, amount);
    // The caller's row counter moves on with each printed line, which tells sheetBody where the
    // total goes.
    print::printAt(linha++, 0, line);
  }
  return total;
}

void sheetBody(const Sheet& s, const core::Value& percentField) {
  using print::printAt;
  const std::string kind = s.detailed ? "detalhado" : "simplificado";
  printAt(4, 0, "Relatorio de comissao " + kind + " emitido em " + core::clock().today().display());
  printAt(5, 0, print::dashes(78));
  printAt(6, 0, s.name + "  Codigo:" + print::zeroFilled(s.code) + "   Comissao: %" + print::natural(percentField));
  printAt(7, 0, print::dashes(78));
  int linha = 8;
  if (s.detailed) printAt(linha++, 0, "Mercadoria                                         -Qtde  -Preco   -Parcial");
  const double total = commissionLines(s, linha);
  if (s.detailed) printAt(linha++, 0, print::dashes(78));
  printAt(linha, 0, "Total a receber.....:  R$ " + print::money(total));
  printAt(linha + 3, 0, "   Declaro ter recebido o valor citado acima referente a comissao");
  printAt(linha + 4, 0, std::string("de vendas realizadas no período de "_cp) + s.period.from.display() + " ate " + s.period.to.display());
  printAt(linha + 7, 25, print::boxRule(53));
  printAt(linha + 8, 25, s.name);
  printAt(linha + 9, 0, std::string(print::kFoot));
}

}  // namespace

// Declining the first question or giving up the period leaves before any area is selected or
// filter set. For the two later questions, every answer but yes means no.
void COMISIONA() {
  ROUTINE("COMISIONA");
  if (toolkit::MSGBOX2("Emitir ficha de comissão do funcionário ?"_cp) != 1) return;
  const std::optional<Period> period = askPeriod("Datas innválidas..."_cp);
  if (!period) return;
  Sheet s;
  s.period = *period;
  s.includeUnpaid = toolkit::MSGBOX2("Incluir mercadorias não pagas ?"_cp) == 1;
  s.detailed = toolkit::MSGBOX2("Ficha detalhada ?") == 1;
  // The employee is read from the current record before the sale lines are selected. The
  // percentage is kept as a number for the sums and as a field value for the heading.
  w().select(store::kFuncion);
  s.name = w().str("NOME");
  s.code = w().get("CODIGO");
  s.percent = w().num("PORCENT");
  const core::Value percentField = w().get("PORCENT");
  const double employee = w().num("CODIGO");
  w().select(store::kSaida);
  const engine::FieldRef funcod = w().field("FUNCOD"), vencimento = w().field("VENCIMENTO"), paga = w().field("PAGA");
  // Both ends of the period count. Unless unpaid goods were asked for, only lines marked "S" pass.
  // The filter refers to the local sheet, so it has to be replaced before this function returns.
  w().setFilter(
      [&s, employee, funcod, vencimento, paga] {
        if (w().deleted() || funcod.num() != employee) return false;
        const core::Date due = vencimento.date();
        return due >= s.period.from && due <= s.period.to && (s.includeUnpaid || paga.stored() == "S");
      },
      "COMISIONA");
  print::PrintRun run;
  run.name = "COMISIONA";
  run.checkPrinter = false;  // this sheet never asks the printer
  run.waitText = "Imprimindo ficha de comissão..."_cp;
  run.body = [&] { sheetBody(s, percentField); };
  print::printReport(run);
  // The sale lines are selected again explicitly so that the resting filter lands on them,
  // whatever area printing left current; the caller then gets the employees back.
  w().select(store::kSaida);
  store::setRestingFilter();
  w().select(store::kFuncion);
}

}  // namespace reports
