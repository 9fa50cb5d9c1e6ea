#include "movements/cancellation.h"

#include <string>

#include "core/call_trace.h"
#include "movements/account_lines.h"
#include "movements/booking.h"
#include "movements/booking_notice.h"
#include "store/catalogue.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/message_boxes.h"
#include "toolkit/windows.h"

namespace movements {

namespace {

const AccountDescription& cancellingAccount() {
  static const AccountDescription d = [] {
    AccountDescription a;
    a.bottomMessage = "F1 - Cancela contas";
    a.callback = COMO2PAGA;
    return a;
  }();
  return d;
}

// The goods the line on which the sale-line area stands names by name and code, from the first
// live goods item; 0 when none (renamed, deleted or recoded since the sale). Comes back to the
// sale lines.
long goodsOfLine(engine::Workspace& w) {
  const std::string name = w.str("MERCADORIA");
  const double code = w.num("MERCACOD");
  w.select(store::kEstoque);
  const engine::FieldRef nome = w.field("NOME"), codigo = w.field("CODIGO");
  w.locate([&nome, &codigo, &name, code] { return engine::equalsNonExact(nome.stored(), name) && codigo.num() == code; });
  const long goods = w.found() ? w.recno() : 0;
  w.select(store::kSaida);
  return goods;
}

int cancel(const AccountSession& s) {
  if (!confirmedTwice("Deseja realmente cancelar contas do cliente ?")) return toolkit::kBrowseContinue;
  const bool restore = toolkit::MSGBOX2("Deseja restaurar o estoque ?") == 1;
  if (terminal::term().lastKey() == terminal::kEsc) return toolkit::kBrowseContinue;
  toolkit::EnvRecord wait = toolkit::MSGBOX("Cancelando movimentos...");
  // A line whose stock would not fit its goods stays live and is still in the grid afterwards.
  forEachAccountLine(s, [restore](engine::Workspace& w) { tellRefusal(cancelSale(w, restore ? goodsOfLine(w) : 0)); });
  toolkit::RSTENV(wait);
  showDone("Contas Canceladas...");
  return toolkit::kBrowseRefresh;
}

}  // namespace

void CANC_CONTA() {
  ROUTINE("CANC_CONTA");
  runAccount(cancellingAccount());
}

int COMO2PAGA(int mode, int /*column*/) {
  ROUTINE("COMO2PAGA");
  if (mode != toolkit::kBrowseException || !accountsState().session) return toolkit::kBrowseContinue;
  switch (terminal::term().lastKey()) {
    case terminal::kEsc: return toolkit::kBrowseClose;
    case terminal::kF1: return cancel(*accountsState().session);
    default: return toolkit::kBrowseContinue;
  }
}

}  // namespace movements
