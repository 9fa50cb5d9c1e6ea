// The receipt: one client's sale lines due in a period, printed with a declaration of payment
// and a signature line.
#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "movements/counter_documents.h"
#include "movements/document_lines.h"
#include "movements/note_screen.h"
#include "movements/sales.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "toolkit/message_boxes.h"
#include "toolkit/windows.h"
#include "views/table_browse.h"

using namespace core::literals;

namespace movements {

namespace {

engine::Workspace& w() { return engine::db(); }

// Answers false when the dates window was left with Esc.
bool readPeriod(ReceiptState& r) {
  // The form edits these local values. They are copied back after Esc too, so the caller must go
  // by the returned flag and not by the dates.
  core::Value start(r.start), end(r.end);
  toolkit::Form form;
  form.say(7, 7, "Compras de ");
  form.get(7, 18, toolkit::Binding::ofValue(start, "DATAINI"));
  form.say(7, 29, "ate ");
  form.get(7, 33, toolkit::Binding::ofValue(end, "DATAFIM"));
  form.frameFields();
  form.read();
  r.start = start.date();
  r.end = end.date();
  return !toolkit::Form::escaped();
}

// The client's live lines due between the two dates, both included, and unpaid ones only when
// asked. Reads the receipt state at every evaluation.
void setReceiptFilter(bool unpaidOnly) {
  // The fields are looked up once, in the area selected at this moment, so the sale table must be
  // selected before the call.
  const engine::FieldRef cliente = w().field("CLIENTE"), vencimento = w().field("VENCIMENTO"), paga = w().field("PAGA");
  w().setFilter(
      [unpaidOnly, cliente, vencimento, paga] {
        // The client and the dates must stay in the shared state for as long as this filter is
        // set.
        const ReceiptState& r = receiptState();
        // Deleted lines are tested here because this filter takes the place of the resting one,
        // which hides them.
        if (w().deleted() || cliente.stored() != r.client) return false;
        const core::Date due = vencimento.date();
        // With both dates at 10/01/2027, a line due that day passes and one due on 11/01/2027 does
        // not.
        if (due < r.start || r.end < due) return false;
        return !unpaidOnly || paga.stored() == "N";
      },
      unpaidOnly ? "CLIENTE = CLIENTE .AND. VENCIMENTO >= DATAINI .AND. VENCIMENTO <= DATAFIM .AND. PAGA = \"N\" .AND. !deleted()"
                 : "CLIENTE = CLIENTE .AND. VENCIMENTO >= DATAINI .AND. VENCIMENTO <= DATAFIM .AND. !deleted()");
}

void showLines() {
  toolkit::DWNMSG("F1 - Imprime recibo");
  // Answer 1 limits the list to unpaid lines; with another answer the paid flag is ignored.
  const bool unpaidOnly = toolkit::MSGBOX2("Deseja mostrar somente contas não pagas ?"_cp) == 1;
  w().select(store::kSaida);
  setReceiptFilter(unpaidOnly);
  // Moves to the first line that passes the new filter, so it has to follow the filter.
  w().goTop();
  const toolkit::EnvRecord window = toolkit::WIN(5, 0, 22, 78);
  const NoteDescription& sales = salesNote();
  views::TableBrowseOptions options;
  options.columns = sales.lineColumns;
  options.headings = sales.lineHeadings;
  options.callback = PRINTRECIBO;
  views::tableBrowse(6, 1, 21, 77, options);
  toolkit::RSTENV(window);
}

// The closing text hangs below the goods, however many there are. If printDocumentLines returns
// 20, the declaration starts on row 22, the seller's signature stands on 27, the rule on 29 and
// the client's name on 30.
void receiptBody(const ReceiptState& r) {
  using namespace print;
  printAt(4, 0, dashes(79));
  printAt(5, 0, std::string("Recibo referente ao período de "_cp) + r.start.display() + " ate " + r.end.display());
  printAt(6, 0, r.client);
  int row = printDocumentLines("Valor total das mercadorias");
  printAt(row += 2, 0, "Declaro ter recibo a quantia acima mencionada referente");
  printAt(++row, 0, "a compra de mercadorias no periodo de " + r.start.display() + " ate");
  printAt(++row, 0, r.end.display() + ", feitas pelo cliente citado acima");
  printAt(++row, 0, dashes(55));
  printAt(row += 2, 0, "Assinatura do vendedor");
  printAt(row += 2, 0, boxRule(50));
  printAt(++row, 0, r.client);
  printAt(++row, 0, dashes(55));
  printAt(++row, 0, kFoot);
}

}  // namespace

ReceiptState& receiptState() {
  // One state for the program: RECIBO fills it, the filter reads it line by line, and PRINTRECIBO
  // takes its client and dates from it.
  static ReceiptState state;
  return state;
}

void RECIBO() {
  ROUTINE("RECIBO");
  registers::resetSelection();
  // A copy, so that the changed help line does not reach the sales screen's own client list.
  registers::SelectionList list = salesNote().partyList;
  list.helpLine = "  <ENTER> - Para selecionar o cliente";
  registers::ListResult chosen = registers::showSelectionList(list);
  if (chosen.how == registers::ListClose::Chosen) {
    ReceiptState& r = receiptState();
    // Read while the client table is still selected; showLines moves to the sale table.
    r.client = w().str("NOME");
    r.start = r.end = core::clock().today();
    const toolkit::EnvRecord dates = toolkit::WIN(5, 5, 9, 56, {.title = "Entre com as datas"});
    if (readPeriod(r)) showLines();
    // After Esc in the dates window showLines has not run, so the sale table is selected here
    // before its resting filter is set.
    w().select(store::kSaida);
    store::setRestingFilter();
    toolkit::RSTENV(dates);
    w().unlock();
  }
  // Windows are put back in the reverse order of opening, the client list last and also when no
  // client was chosen.
  toolkit::RSTENV(chosen.window);
}

int PRINTRECIBO(int mode, int /*column*/) {
  ROUTINE("PRINTRECIBO");
  if (mode != toolkit::kBrowseException) return toolkit::kBrowseContinue;
  switch (terminal::term().lastKey()) {
    case terminal::kEsc: return toolkit::kBrowseClose;
    case terminal::kF1: break;
    default: return toolkit::kBrowseContinue;
  }
  print::PrintRun run;
  run.name = "RECIBO";
  run.question = "Deseja realmente emitir recibo ?";
  run.waitText = "Imprimindo recibo...";
  // The body refers to this local copy, which must therefore live until printReport has returned.
  const ReceiptState r = receiptState();
  run.body = [&] { receiptBody(r); };
  print::printReport(run);
  // The grid is refreshed whether or not the receipt was printed, as the outcome of the run is not
  // examined.
  return toolkit::kBrowseRefresh;
}

}  // namespace movements
