// The client-account screen shared by settling and cancelling: a client picked from the sales
// screen's client list, a period of due dates, and the grid of the client's unpaid lines due in
// it, whose F1 settles or cancels every line of the view. The two screens differ only in the
// data of an AccountDescription.
#pragma once

#include <functional>
#include <string>

#include "core/date.h"
#include "engine/workspace.h"
#include "toolkit/grid_session.h"

namespace movements {

struct AccountDescription {
  bool askOperator = false;  // the operator prompt first (settling)
  std::string bottomMessage;  // "F1 - Abate contas"
  toolkit::BrowseCallback callback;  // COMOPAGA or COMO2PAGA
};

// The open account: the chosen client and the period, both dates included.
struct AccountSession {
  const AccountDescription* description = nullptr;
  std::string client;  // cliente.NOME as stored
  core::Date from;
  core::Date to;
};

// Module-wide state: the account now open, reached by the grid callbacks.
struct AccountsState {
  AccountSession* session = nullptr;
};
AccountsState& accountsState();

// Runs the screen from the operator prompt (when asked) to the closing of the lines grid.
// Every way out closes the windows it opened, puts the client and sale-line tables back to
// their resting view and gives back this station's locks on the sale lines.
void runAccount(const AccountDescription& description);

// Whether the sale line the current area stands on belongs to the account's view: live, the
// client's, unpaid, due within the period (an empty bound is a date before every other).
bool inAccountView(const engine::Workspace& w, const AccountSession& session);

// Acts on every line the view holds now, one at a time: the line is locked, read again and
// acted on only while it still belongs to the view (another station may have settled or
// cancelled it meanwhile), then its lock is given back. The walk reaches every line that was
// in the view even when acting takes a line out of it. Leaves the sale lines selected, at the
// first line of the view.
void forEachAccountLine(const AccountSession& session, const std::function<void(engine::Workspace&)>& act);

// The F1 confirmations shared by both screens: the question, then "Tem certeza ?"; true only
// after two "Sim".
bool confirmedTwice(std::string_view question);

// The end of an F1 walk: the message in a wait box until a key or a click.
void showDone(std::string_view message);

}  // namespace movements
