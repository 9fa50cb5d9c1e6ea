// CLICON: the current client's sale lines due in a date range, with the discount of each line.
#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "reports/people_reports.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "toolkit/form.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace reports {

namespace {

engine::Workspace& w() { return engine::db(); }

// Both dates are edited in place by the form's fields. CLICON starts them at today, so accepting
// the form unchanged asks for the lines due today.
struct DueRange {
  core::Value from;  // DATA1
  core::Value to;    // DATA2
};

// The range form; false on Esc. Neither date can be left out of order with the other.
bool askRange(DueRange& range) {
  // The window, cursor and colours are saved here and put back below on both ways out, before the
  // result is returned.
  const toolkit::EnvRecord window = toolkit::WIN(10, 10, 14, 60, {.title = "Entre com as datas a serem verificadas"});
  const int cursor = toolkit::SETCURSOR(1);
  const std::string colour = toolkit::SETCOLOR("n/w*,n/g,,,n/w");
  toolkit::Form form;
  form.say(12, 12, "De             ate ");
  // Each field's check compares the value being entered with the stored value of the other one.
  // Equal dates pass, so a range of a single day is allowed.
  form.get(12, 15, toolkit::Binding::ofValue(range.from, "DATA1"), "", {},
           [&range](toolkit::GetField& f) { return !(f.varGet().date() > range.to.date()); });
  form.get(12, 30, toolkit::Binding::ofValue(range.to, "DATA2"), "", {},
           [&range](toolkit::GetField& f) { return !(f.varGet().date() < range.from.date()); });
  form.frameFields();
  form.read();
  const bool escaped = toolkit::Form::escaped();
  toolkit::SETCOLOR(colour);
  toolkit::SETCURSOR(cursor);
  toolkit::RSTENV(window);
  return !escaped;
}

// What the filter and the heading need, gathered before the sale lines are selected, so the body
// does not have to go back to the client's record.
struct AccountLines {
  core::Date from, to;
  bool includePaid = false;  // INC
  std::string name;          // TNOME
  double code = 0;           // TCODIGO
};

// The fields of the sale lines that a line of the report reads, resolved once for the report.
struct LineFields {
  engine::FieldRef numero, mercadoria, qtde, xpreco, desconto;
};

// Prints one row and adds to the two totals, rounding each amount to cents as it is added. For 2
// units at 10.00 with 10 % discount the last column shows 2.00, tot grows by 20.00 and tot2 by
// 2.00.
void accountLine(int linha, const LineFields& f, std::string& line, double& tot, double& tot2) {
  const core::Number qtde = f.qtde.number(), desconto = f.desconto.number();
  const double preco = f.xpreco.num();
  const double discount = qtde.value * preco * desconto.value / 100;
  // The caller's string is refilled for each row. Goods names longer than 30 characters are cut so
  // that the columns after them keep their place.
  line.assign(f.numero.stored()).append(" ").append(f.mercadoria.stored().substr(0, 30)).append(" ");
  print::appendZeroFilled(line, qtde);
  line += ' ';
  print::appendMoney(line, preco);
  line.append("    ");
  print::appendNatural(line, desconto);
  line.append("  ");
  print::appendMoney(line, discount);
  print::printAt(linha, 0, line);
  print::addRounded(tot, qtde.value * preco);
  print::addRounded(tot2, discount);
}

void accountsBody(const AccountLines& a, const core::Value& clientCode) {
  using print::printAt;
  printAt(4, 0, "Relatorio de contas de cliente");
  printAt(5, 0, print::dashes(78));
  printAt(6, 0, "Cliente...:" + a.name + " Codigo...:" + print::zeroFilled(clientCode));
  printAt(7, 0, "Nº/Nota -Mercadoria                    -Qtde  -Preco R$ -Desc. %-Parcial R$"_cp);
  w().select(store::kSaida);
  // Fields are resolved while the sale lines are the current area, since field() works on the area
  // selected at that moment.
  const engine::FieldRef cliente = w().field("CLIENTE"), codigo = w().field("CODIGO"), vencimento = w().field("VENCIMENTO"),
                         paga = w().field("PAGA");
  // The filter holds a reference to the caller's AccountLines, so it must be replaced before that
  // object goes away; setRestingFilter at the end of the body does this.
  w().setFilter(
      [&a, cliente, codigo, vencimento, paga] {
        // Name and code must both match: a line under the same name with another code is left out.
        if (w().deleted() || cliente.stored() != a.name || codigo.num() != a.code) return false;
        const core::Date due = vencimento.date();
        return due >= a.from && due <= a.to && (a.includePaid || paga.stored() == "N");
      },
      "CLICON");
  // The row counter runs on from the heading through the lines to the totals, so with no lines the
  // first rule lands on row 8.
  int linha = 8;
  double tot = 0, tot2 = 0;
  const LineFields fields{w().field("NUMERO"), w().field("MERCADORIA"), w().field("QTDE"), w().field("XPRECO"),
                          w().field("DESCONTO")};
  std::string line;
  for (w().goTop(); !w().eof(); w().skip()) accountLine(linha++, fields, line, tot, tot2);
  printAt(linha++, 0, print::dashes(78));
  printAt(linha++, 0, "Valor total de compras........: R$ " + print::money(tot));
  printAt(linha++, 0, "Valor dos descontos...........: R$ " + print::money(tot2));
  printAt(linha++, 0, "Valor geral das compras.......: R$ " + print::money(tot - tot2));
  printAt(linha++, 0, print::dashes(78));
  printAt(linha, 0, std::string(print::kFoot));
  // The resting filter goes back while the sale lines are still selected; only then does the
  // client area become current again for the caller.
  store::setRestingFilter();
  w().select(store::kCliente);
}

}  // namespace

// Asks for the range, then for the paid accounts, then for the printer, and only then reads the
// client. Esc at the range leaves before the waiting box is opened.
void CLICON() {
  ROUTINE("CLICON");
  const core::Date today = core::clock().today();
  DueRange range{core::Value(today), core::Value(today)};
  if (!askRange(range)) return;
  const toolkit::EnvRecord wait = toolkit::MSGBOX("Gerando relatórios de contas do cliente..."_cp);
  AccountLines a;
  a.from = range.from.date();
  a.to = range.to.date();
  a.includePaid = toolkit::MSGBOX2("Incluir contas pagas ?") == 1;
  if (print::IMPRESSORA()) {
    w().select(store::kCliente);
    // The client is the one whose record is current on entry. The code is kept twice, as a number
    // for the filter to compare and as a field value for the zero-filled heading.
    a.name = w().str("NOME");
    a.code = w().num("CODIGO");
    const core::Value clientCode = w().get("CODIGO");
    print::PrintRun run;
    run.name = "CLICON";
    // IMPRESSORA has already been asked above, so the run is told not to check the printer again.
    run.checkPrinter = false;
    // The body borrows the locals by reference, so they must outlive the printReport call.
    run.body = [&] { accountsBody(a, clientCode); };
    print::printReport(run);
  }
  toolkit::RSTENV(wait);
}

}  // namespace reports
