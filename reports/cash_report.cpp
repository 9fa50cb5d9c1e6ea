// ICAIXA: what the sale lines moved in a period (DATAMOV) brought in and what they left to
// receive. Settling an account moves its DATAMOV to the settlement day, so the received total
// holds the sales paid at the counter and the accounts settled in the period.
#include <string>

#include "core/call_trace.h"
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

struct CashTotals {
  double received = 0;
  double toReceive = 0;
};

// Over the sale lines of the current view, each line's gross and discount rounded to cents.
CashTotals cashTotals() {
  CashTotals t;
  const engine::FieldRef qtde = w().field("QTDE"), xpreco = w().field("XPRECO"), paga = w().field("PAGA"),
                         desconto = w().field("DESCONTO");
  for (w().goTop(); !w().eof(); w().skip()) {
    const double gross = qtde.num() * xpreco.num();
    double& total = paga.stored() == "S" ? t.received : t.toReceive;
    print::addRounded(total, gross);
    print::addRounded(total, -gross * desconto.num() / 100);
  }
  return t;
}

void cashBody(const Period& p) {
  using print::printAt;
  printAt(4, 0, "Relatorio de caixa do periodo de " + p.from.display() + " ate " + p.to.display());
  printAt(5, 0, print::dashes(79));
  const CashTotals t = cashTotals();
  printAt(7, 5, "Total de contas e vendas recebidas....: R$ " + print::money(t.received));
  printAt(8, 5, std::string("Total de compras a receber no período.: R$ "_cp) + print::money(t.toReceive));
  printAt(9, 5, "Total geral...........................: R$ " + print::money(t.received + t.toReceive));
  printAt(13, 25, print::boxRule(50));
  printAt(14, 25, "RESPONSAVEL PELO EXTRATO");
  printAt(17, 0, std::string(print::kFoot));
}

}  // namespace

void ICAIXA() {
  ROUTINE("ICAIXA");
  if (toolkit::MSGBOX2("Emitir relatório de caixa ?"_cp) != 1) return;
  const std::optional<Period> period = askPeriod("Datas inválidas..."_cp);
  if (!period) return;
  const Period p = *period;
  w().select(store::kSaida);
  const engine::FieldRef datamov = w().field("DATAMOV");
  w().setFilter(
      [&p, datamov] {
        if (w().deleted()) return false;
        const core::Date moved = datamov.date();
        return moved >= p.from && moved <= p.to;
      },
      "ICAIXA");
  print::PrintRun run;
  run.name = "ICAIXA";
  run.waitText = "Imprimindo caixa...";
  run.body = [&p] { cashBody(p); };
  print::printReport(run);
  w().select(store::kSaida);
  store::setRestingFilter();
}

}  // namespace reports
