/*
 * Marks a client's account lines paid from within the shared account grid. ABATE_CONTA hands
 * runAccount a description whose callback is COMOPAGA; on F1 that callback passes the open session
 * to settle, which writes the paid flag and date through forEachAccountLine.
 */
#include "movements/settling.h"

#include "core/call_trace.h"
#include "movements/account_lines.h"
#include "movements/operator_state.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/message_boxes.h"
#include "toolkit/windows.h"

namespace movements {

namespace {

const AccountDescription& settlingAccount() {
  static const AccountDescription d = [] {
    AccountDescription a;
    a.askOperator = true;
    a.bottomMessage = "F1 - Abate contas";
    a.callback = COMOPAGA;
    return a;
  }();
  return d;
}

// Marks the view's lines paid on the settlement date; a line settled or cancelled by another
// station meanwhile is left as that station left it.
int settle(const AccountSession& s) {
  if (!confirmedTwice("Deseja realmente abater contas do cliente ?")) return toolkit::kBrowseContinue;
  toolkit::EnvRecord wait = toolkit::MSGBOX("Abatendo contas...");
  // Read once and captured by value, so each line of one run gets the same date.
  const core::Date date = operatorState().TDATAMOV;
  forEachAccountLine(s, [date](engine::Workspace& w) {
    w.put("PAGA", "S");
    w.put("DATAMOV", date);
  });
  toolkit::RSTENV(wait);
  showDone("Contas abatidas ! ! !");
  // The lines' fields have changed, so the grid must refresh; a refused confirmation changes
  // nothing and answers kBrowseContinue.
  return toolkit::kBrowseRefresh;
}

}  // namespace

void ABATE_CONTA() {
  ROUTINE("ABATE_CONTA");
  runAccount(settlingAccount());
}

int COMOPAGA(int mode, int /*column*/) {
  ROUTINE("COMOPAGA");
  // The session is tested here because the F1 case dereferences it.
  if (mode != toolkit::kBrowseException || !accountsState().session) return toolkit::kBrowseContinue;
  switch (terminal::term().lastKey()) {
    case terminal::kEsc: return toolkit::kBrowseClose;
    case terminal::kF1: return settle(*accountsState().session);
    default: return toolkit::kBrowseContinue;
  }
}

}  // namespace movements
