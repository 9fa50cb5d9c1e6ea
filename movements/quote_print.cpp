#include "movements/quote_print.h"

#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "store/catalogue.h"
#include "toolkit/message_boxes.h"

using namespace core::literals;

namespace movements {

namespace {

constexpr std::string_view kHeading = "Nome                                               Qtde    Preco     parcial";

engine::Workspace& w() { return engine::db(); }

// Whether each line's amount takes its discount off.
enum class Discounts { Taken, Ignored };

// The fields of the quote lines the document reads, resolved once for it.
struct QuoteFields {
  engine::FieldRef mercadoria, qtde, xpreco, desconto;
};

double lineAmount(const QuoteFields& f, Discounts discounts) {
  const double amount = f.qtde.num() * f.xpreco.num();
  return discounts == Discounts::Taken ? amount - amount * f.desconto.num() / 100 : amount;
}

void printLine(int row, const QuoteFields& f, double amount) {
  std::string line(f.mercadoria.stored());
  line += ' ';
  print::appendZeroFilled(line, f.qtde.number());
  line += ' ';
  print::appendMoney(line, f.xpreco.num());
  line += ' ';
  print::appendMoney(line, amount);
  print::printAt(row, 0, line);
}

// The body below the page header. The heading opens every page a line is printed on; after a
// page break at the last line the totals begin the new page on their own.
void quoteBody(Discounts discounts) {
  const core::Date today = core::clock().today();
  print::printAt(4, 0, "Lista de orcamento emitida em " + today.display());
  print::printAt(5, 0, print::dashes(78));
  print::PagedLines lines(6);
  double total = 0;
  bool heading = true;
  w().select(store::kOrc);
  const long position = w().recno();
  const QuoteFields fields{w().field("MERCADORIA"), w().field("QTDE"), w().field("XPRECO"), w().field("DESCONTO")};
  for (w().goTop(); !w().eof(); w().skip()) {
    if (fields.qtde.num() == 0) continue;
    if (heading) {
      print::printAt(lines.row(), 0, kHeading);
      lines.advance();
    }
    const double amount = lineAmount(fields, discounts);
    printLine(lines.row(), fields, amount);
    print::addRounded(total, amount);
    heading = lines.next(total);
  }
  if (heading && lines.row() == 6) {  // an empty quote still shows its heading
    print::printAt(lines.row(), 0, kHeading);
    lines.advance();
  }
  w().go(position);  // the quote list stays on its line
  const int rule = lines.row();
  print::printAt(rule, 0, print::dashes(79));
  print::printAt(rule + 1, 0, "Total geral ....................:" + print::money(total));
  print::printAt(rule + 4, 30, print::placeAndDate(today));
  print::printAt(rule + 7, 30, print::boxRule(50));
  print::printAt(rule + 8, 0, print::kFoot);
}

void printQuoteLines(const char* name, Discounts discounts) {
  print::PrintRun run;
  run.name = name;
  run.checkPrinter = false;  // asked before the discount question
  run.waitText = "Imprimindo balanço de mercadorias..."_cp;
  run.body = [discounts] { quoteBody(discounts); };
  print::printReport(run);
}

}  // namespace

void PRINTDEC() {
  ROUTINE("PRINTDEC");
  printQuoteLines("PRINTDEC", Discounts::Taken);
}

void PRINTSDEC() {
  ROUTINE("PRINTSDEC");
  printQuoteLines("PRINTSDEC", Discounts::Ignored);
}

void printQuote() {
  if (toolkit::MSGBOX2("Deseja realmente imprimir orçamento ?"_cp) != 1 || !print::IMPRESSORA()) return;
  if (toolkit::MSGBOX2("Cancular descontos ?") == 1) PRINTDEC();
  else PRINTSDEC();
}

}  // namespace movements
