// The counter invoice: the sales screen's note picked and shown, then printed with F1 under a
// number drawn from the settings record.
#include "core/call_trace.h"
#include "core/cp850.h"
#include "movements/counter_documents.h"
#include "movements/document_lines.h"
#include "movements/invoice_number.h"
#include "movements/note_screen.h"
#include "movements/sales.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/grid_session.h"
#include "toolkit/message_boxes.h"

using namespace core::literals;

namespace movements {

namespace {

// Whatever is not set below stays as the sales note has it, so the invoice finds and lists a note
// just as the sales screen does. PRINTNOTA takes the place of that screen's callback, which leaves
// printing and closing as the grid's actions.
NoteDescription describeInvoice() {
  NoteDescription d = salesNote();
  d.partyList.helpLine = "  <ENTER> - Para selecionar o cliente";
  d.title = "Impressão de nota fiscal de balcão"_cp;
  d.dateLabel = "Data....:";
  d.dateCol = 48;
  d.linesHelp = "F1-Imprime nota fiscal de balcão"_cp;
  d.callback = PRINTNOTA;
  return d;
}

// Rows after the lines are counted from the total line's row, so the foot moves down with the
// note. With two lines the total stands on row 12, the signature caption on 15, the client's name
// on 18 and kFoot on 20.
void invoiceBody(const std::string& number, const std::string& client) {
  using namespace print;
  printAt(4, 0, dashes(55));
  printAt(5, 0, "Nota Fiscal de balcao      -           Numero: " + number);
  printAt(6, 0, dashes(55));
  int row = printDocumentLines("Valor total da nota");
  printAt(++row, 0, dashes(55));
  printAt(row += 2, 0, "Assinatura do cliente");
  printAt(row += 2, 0, boxRule(50));
  printAt(++row, 0, client);
  printAt(++row, 0, dashes(55));
  printAt(++row, 0, kFoot);
}

void printInvoice(const NoteSession& s) {
  if (toolkit::MSGBOX2("Deseja realmente emitir nota de balcão ?"_cp) != 1 || !print::IMPRESSORA()) return;
  // Drawn only once the printer answered, so a print given up never uses a number.
  const std::optional<std::string> number = NEWNOT();
  if (!number) {
    toolkit::MSGBOX1("Numeração das notas de balcão esgotada"_cp);
    return;
  }
  const std::string client = s.header.at("PNOME").str();
  print::PrintRun run;
  run.name = "DEBALCAO";
  // IMPRESSORA has already answered above; a check here would come after the number was drawn and
  // could leave it used without a print.
  run.checkPrinter = false;
  run.waitText = "Imprimindo nota de balcão..."_cp;
  // Captures the locals by reference, so the body must run before this function returns.
  run.body = [&] { invoiceBody(*number, client); };
  print::printReport(run);
}

}  // namespace

void DEBALCAO() {
  ROUTINE("DEBALCAO");
  static const NoteDescription d = describeInvoice();
  runNote(d);
}

int PRINTNOTA(int mode, int /*column*/) {
  ROUTINE("PRINTNOTA");
  // Without an open session there is no note to print, and the dereference below relies on this
  // test.
  if (mode != toolkit::kBrowseException || !notesState().session) return toolkit::kBrowseContinue;
  switch (terminal::term().lastKey()) {
    case terminal::kEsc: return toolkit::kBrowseClose;
    case terminal::kF1: printInvoice(*notesState().session); return toolkit::kBrowseRefresh;
    default: return toolkit::kBrowseContinue;
  }
}

}  // namespace movements
