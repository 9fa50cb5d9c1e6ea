/*
 * Runs the screens that work on a client's unpaid sales. runAccount takes an AccountDescription,
 * asks for the operator if it says so, then for the client and the period, and shows the matching
 * lines in a grid whose callback comes from the description. The answers live in an AccountSession
 * that is reachable through accountsState() only while the screen runs. The filter on the sales
 * table and forEachAccountLine share one test, inView, so what is shown and what is acted on
 * follow the same rule.
 */
#include "movements/account_lines.h"

#include <vector>

#include "core/clock.h"
#include "movements/note_screen.h"
#include "movements/operator_state.h"
#include "movements/sales.h"
#include "registers/operator_prompt.h"
#include "registers/selection_list.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/locks.h"
#include "toolkit/events.h"
#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace movements {

namespace {

// The sale-line fields the account's view reads, resolved once for a filter run at every line.
struct LineFields {
  engine::FieldRef paga, cliente, vencimento;
};

LineFields lineFields(const engine::Workspace& ws) {
  return {ws.field("PAGA"), ws.field("CLIENTE"), ws.field("VENCIMENTO")};
}

// Cheap checks come first, as this runs at every line. Both ends of the period count: from the
// 10th to the 20th, a line due on the 20th is in and one due on the 21st is out.
bool inView(const engine::Workspace& ws, const LineFields& f, const AccountSession& s) {
  if (ws.deleted() || f.paga.stored() != "N") return false;
  if (!engine::equalsNonExact(f.cliente.stored(), s.client)) return false;
  const core::Date due = f.vencimento.date();
  return due >= s.from && due <= s.to;
}

constexpr std::string_view kDatesColor = "n/w*,n/g,,,n/w";

engine::Workspace& w() { return engine::db(); }

// Makes the session the open account for as long as the screen runs.
class SessionScope {
 public:
  explicit SessionScope(AccountSession& s) : previous_(accountsState().session) { accountsState().session = &s; }
  // Puts the earlier session back on every way out, so no pointer to a finished session stays
  // behind.
  ~SessionScope() { accountsState().session = previous_; }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  AccountSession* previous_;
};

// The sales screen's client list, with the hint of the account screens.
registers::SelectionList clientList() {
  // A copy, so that the new help line does not reach the sales screen's own list.
  registers::SelectionList list = salesNote().partyList;
  list.helpLine = "  <ENTER> - Para selecionar o cliente";
  return list;
}

// The settlement date and the seller at the operator prompt; false when left with Esc.
bool askOperator() {
  core::Date date = core::clock().today();
  const std::optional<int> seller = registers::FUNCCOD(date);
  // The date is kept even when the prompt is left with Esc; the seller's code changes only when
  // one was chosen.
  operatorState().TDATAMOV = date;
  if (!seller) return false;
  operatorState().FCOD = *seller;
  return true;
}

// "Entre com as datas": the period, both dates starting at today; false on Esc.
bool readPeriod(AccountSession& s) {
  core::Value from(core::clock().today());
  core::Value to(core::clock().today());
  toolkit::SETCOLOR(kDatesColor);
  toolkit::EnvRecord win = toolkit::WIN(5, 5, 9, 56, {.title = "Entre com as datas"});
  toolkit::SETCURSOR(1);
  toolkit::Form form;
  form.say(7, 7, "Compras de ");
  form.get(7, 18, toolkit::Binding::ofValue(from, "TDATA1"));
  form.say(7, 29, "ate ");
  form.get(7, 33, toolkit::Binding::ofValue(to, "TDATA2"));
  form.frameFields();
  form.read();
  toolkit::SETCURSOR(0);
  toolkit::RSTENV(win);
  // The dates are stored even after Esc; the caller must go by the returned value.
  s.from = from.date();
  s.to = to.date();
  return !toolkit::Form::escaped();
}

void setAccountFilter(const AccountSession& s) {
  // The filter keeps this pointer, so the session must outlive it; runLines sets the resting
  // filter before it returns.
  const AccountSession* session = &s;
  const LineFields fields = lineFields(w());
  w().setFilter([session, fields] { return inView(w(), fields, *session); },
                "CLIENTE = PNOME .AND. VENCIMENTO >= TDATA1 .AND. VENCIMENTO <= TDATA2 .AND. PAGA = \"N\" .AND. !deleted()");
}

void runLines(AccountSession& s) {
  toolkit::DWNMSG(s.description->bottomMessage);
  w().select(store::kSaida);
  setAccountFilter(s);
  w().goTop();
  toolkit::EnvRecord win = toolkit::WIN(5, 0, 22, 78);
  views::TableBrowseOptions grid = lineGrid(salesNote());
  grid.callback = s.description->callback;
  views::tableBrowse(6, 1, 21, 77, grid);
  // Selected again because the grid's callback may have left another area current, and the filter
  // to replace is the one on the sales.
  w().select(store::kSaida);
  store::setRestingFilter();
  toolkit::RSTENV(win);
}

}  // namespace

AccountsState& accountsState() {
  static AccountsState state;
  return state;
}

bool inAccountView(const engine::Workspace& ws, const AccountSession& s) { return inView(ws, lineFields(ws), s); }

void runAccount(const AccountDescription& d) {
  if (d.askOperator && !askOperator()) return;
  registers::resetSelection();
  registers::ListResult list = registers::showSelectionList(clientList());
  if (list.how == registers::ListClose::Chosen) {
    AccountSession s;
    s.description = &d;
    // Read while the client list's record is still current, before runLines selects the sales.
    s.client = w().str("NOME");
    SessionScope scope(s);
    if (readPeriod(s)) runLines(s);
  }
  // Reached after a choice, an Esc at the dates or a closed list alike, so the window and any lock
  // on the sales are always released.
  toolkit::RSTENV(list.window);
  w().select(store::kSaida);
  w().unlock();
}

void forEachAccountLine(const AccountSession& s, const std::function<void(engine::Workspace&)>& act) {
  w().select(store::kSaida);
  // The record numbers are gathered before any line is touched: act may change a line so that it
  // leaves the filter, which would upset a walk made with skip.
  std::vector<long> lines;
  for (w().goTop(); !w().eof(); w().skip()) lines.push_back(w().recno());
  for (long line : lines) {
    w().go(line);
    store::R_LOCK();  // reads the line again
    // Another station may have changed the line since it was listed, so it is tested again under
    // the lock and passed over if it no longer belongs.
    if (inAccountView(w(), s)) act(w());
    // act may select another area; the unlock has to fall on the sales.
    w().select(store::kSaida);
    store::U_LOCK();
  }
  w().goTop();
}

bool confirmedTwice(std::string_view question) {
  // The second question is asked only after a yes to the first.
  return toolkit::MSGBOX2(question) == 1 && toolkit::MSGBOX2("Tem certeza ?") == 1;
}

void showDone(std::string_view message) {
  toolkit::EnvRecord box = toolkit::MSGBOX(message);
  toolkit::WAITSTATE();
  toolkit::RSTENV(box);
}

}  // namespace movements
