#include "registers/register_pattern.h"

#include <set>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "engine/error_hook.h"
#include "engine/workspace.h"
#include "registers/confirmed_write.h"
#include "store/datainit.h"
#include "store/kept_record.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/centra.h"
#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"
#include "views/table_browse.h"

using namespace core::literals;

namespace registers {

namespace {

constexpr std::string_view kRegisterColor = "n/w*";
constexpr std::string_view kFormColor = "n/w*,n/g,,,n/w";

engine::Workspace& w() { return engine::db(); }

// Restores the previous open register when a host routine ends, however it ends.
class SessionScope {
 public:
  explicit SessionScope(RegisterSession& s) : previous_(registersState().session) { registersState().session = &s; }
  ~SessionScope() { registersState().session = previous_; }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  RegisterSession* previous_;
};

int search(RegisterSession& session, int key) {
  session.search.addKey(key);
  session.search.applyFilter();
  toolkit::SETCOLOR(kRegisterColor);
  session.search.show();
  // The grid re-reads under the new filter, then takes the null key as a key exception that
  // closes it; the host reopens it at once. Keys already typed (a burst, a paste, a slow link)
  // are the operator's: they stay, and the null key follows the last of them.
  auto& t = terminal::term();
  t.stuffKeyboardIfIdle({terminal::kNoKey});
  return kRefresh;
}

int newRecord(RegisterSession& session) {
  const RegisterDescription& d = *session.description;
  bool appended = appendWithCode(session.code);
  session.search.applyFilter();  // NCODIGO scanned the resting view
  if (!appended) return kRefresh;
  if (!d.form()) store::NET_DEL();
  return kRefresh;
}

int deleteRecord() {
  std::string name(core::trim(w().str("NOME")));
  if (toolkit::MSGBOX2("Deseja realmente excluir " + name + " ?") == 1) store::NET_DEL();
  return kRefresh;
}

int printMenu(const RegisterDescription& d) {
  toolkit::DownMenu menu = toolkit::NEWDOWNMENU();  // MENUX
  for (const PrintItem& item : d.printItems) {
    std::string name = item.routine;
    toolkit::Action action = [name] {
      auto& reports = registersState().reports;
      const store::KeptRecord highlighted;  // a list leaves the pointer past the last record
      if (auto found = reports.find(name); found != reports.end() && found->second) found->second();
    };
    toolkit::ADDDOWNITEM(menu, item.text, {.message = item.message, .action = action});
  }
  toolkit::DOWNMENU(menu, {.top = 5, .left = 5});
  return kContinue;
}

int dispatch(RegisterSession& session, int key) {
  const RegisterDescription& d = *session.description;
  if (key == terminal::kF5 && d.quickMovement) return d.quickMovement();
  if (NameSearch::isSearchKey(key)) return search(session, key);
  switch (key) {
    case terminal::kF1: return newRecord(session);
    case terminal::kF2: d.form(); return kContinue;
    case terminal::kF3: return deleteRecord();
    case terminal::kF4: return printMenu(d);
    default: return kClose;
  }
}

// Number in the field list (from 1) of the first required field whose check refuses; 0 when
// none does. Shown-only lines have no entry in the list.
int firstRefused(const FormDescription& form, toolkit::Form& list, Buffers& buffers) {
  int n = 0;
  for (const FormField& f : form.fields) {
    if (f.shownOnly) continue;
    ++n;
    if (f.required && f.valid && !f.valid(list.at(n), buffers)) return n;
  }
  return 0;
}

// Every field the form writes back on confirmation, in order: NOME and CODIGO, then the rest.
std::vector<WriteStep> writeSteps(const FormDescription& form) {
  std::vector<WriteStep> steps{{"NOME", "TNOME", {}}, {"CODIGO", "TCODIGO", {}}};
  steps.insert(steps.end(), form.writes.begin(), form.writes.end());
  return steps;
}

core::Value written(const WriteStep& step, const core::Value& buffer) {
  return step.convert ? step.convert(buffer) : buffer;
}

// Number in the field list (from 1) of the entry field of a buffer, and its label; 0 when the
// buffer has no entry field.
std::pair<int, std::string> entryOf(const FormDescription& form, const std::string& buffer) {
  int n = 0;
  for (const FormField& f : form.fields) {
    if (f.shownOnly) continue;
    ++n;
    if (f.buffer == buffer) return {n, f.label};
  }
  return {0, buffer.substr(1)};
}

// A changed value that would not fit its field is refused before the confirmation, with the
// field named: answers its number in the field list (the reader goes back to it), 0 when every
// value fits.
int firstTooBig(const FormDescription& form, Buffers& shown, Buffers& buffers) {
  for (const WriteStep& step : writeSteps(form)) {
    const core::Value& value = buffers[step.buffer];
    if (!changed(shown[step.buffer], value) || w().fits(step.field, written(step, value))) continue;
    auto [position, label] = entryOf(form, step.buffer);
    refuseTooBig(fieldWords(label));
    return position == 0 ? 1 : position;
  }
  return 0;
}

}  // namespace

RegistersState& registersState() {
  static RegistersState state;
  return state;
}

void setReport(const std::string& name, std::function<void()> routine) {
  registersState().reports[name] = std::move(routine);
}

void runRegister(const RegisterDescription& d) {
  RegisterSession session;
  session.description = &d;
  SessionScope scope(session);
  w().select(d.area);
  toolkit::EnvRecord env = toolkit::WIN(1, 0, 21, 78);
  toolkit::SETCOLOR(kRegisterColor);
  toolkit::CENTRA(20, d.helpLine);
  views::TableBrowseOptions options;
  options.columns = d.columns;
  options.headings = d.headings;
  options.callback = d.callback;
  for (;;) {
    toolkit::SETCOLOR(kRegisterColor);
    // Reopened at once on the same record and the same row after every key but Esc.
    options.startRow = views::tableBrowse(2, 1, 15, 77, options).rowPos;
    if (terminal::term().lastKey() == terminal::kEsc) break;
  }
  w().select(d.area);
  store::setRestingFilter();
  toolkit::RSTENV(env);
}

int registerKey(RegisterSession& session, int mode, int /*column*/) {
  if (mode != kKeyException) return kContinue;
  int answer = dispatch(session, terminal::term().lastKey());
  if (answer == kContinue) toolkit::SETCOLOR(kRegisterColor);
  return answer;
}

bool runForm(const FormDescription& form) {
  toolkit::EnvRecord env = toolkit::WIN(form.top, form.left, form.bottom, form.right,
                                        {.title = form.title.value_or("")});
  Buffers buffers;
  for (const auto& [field, buffer] : form.copies) buffers.define(buffer, w().get(field));
  Buffers shown = buffers;  // what the form showed: only fields changed from it are written
  toolkit::SETCURSOR(1);
  toolkit::SETCOLOR(kFormColor);
  toolkit::Form list;
  for (const FormField& f : form.fields) {
    list.say(f.labelRow, f.labelCol, f.label);
    if (f.shownOnly) {
      list.say(f.row, f.col, buffers[f.buffer].natural());
      continue;
    }
    toolkit::GetField::Check when, valid;
    if (f.when) when = [&buffers, &f](toolkit::GetField& g) { return f.when(g, buffers); };
    if (f.valid) valid = [&buffers, &f](toolkit::GetField& g) { return f.valid(g, buffers); };
    list.get(f.row, f.col, toolkit::Binding::ofValue(buffers[f.buffer], f.buffer), f.picture, when, valid);
  }
  if (form.decorate) form.decorate(buffers);
  list.frameFields();
  for (int position = 0;;) {
    list.read(position);
    if (toolkit::Form::escaped()) {
      toolkit::RSTENV(env);
      return false;
    }
    position = firstRefused(form, list, buffers);
    if (position == 0) position = firstTooBig(form, shown, buffers);
    if (position == 0) break;
  }
  toolkit::SETCURSOR(0);
  // An empty view has no record to write to: the form then stores nothing.
  if (toolkit::MSGBOX2("Confirma dados ?") != 1 || w().eof() || !lockLiveRecord()) {
    toolkit::RSTENV(env);
    return false;
  }
  // Under the lock the record is as other stations left it: only what the operator changed
  // goes over it (a sale booked elsewhere meanwhile keeps its stock).
  std::vector<ConfirmedValue> values;
  for (const WriteStep& step : writeSteps(form))
    values.push_back({step.field, shown[step.buffer], buffers[step.buffer], step.convert});
  putChanged(w(), values);
  toolkit::RSTENV(env);
  store::U_LOCK();
  return true;
}

// Mend: NCODIGO takes no lock of its own, so two stations adding at once would compute the
// same code from the same record count (or, after a compaction, the same free code). The append
// lock is held from the code computation until the code is written, and an append that did not
// land on a fresh record stops the new-record steps before they touch the record that was current.
namespace {

// `fill` puts the new record's first values, written with it in one piece.
bool appendUnderLock(const std::function<void()>& before, const std::function<void()>& fill) {
  w().lockAppend();
  if (before) before();
  long countBefore = w().reccount();
  w().append(fill);
  bool appended = !engine::networkError() && !w().eof() && w().recno() > countBefore;
  if (appended) store::U_LOCK();
  w().unlockAppend();
  return appended;
}

}  // namespace

bool appendWithCode(long& code) {
  return appendUnderLock([&code] { code = NCODIGO(); },
                         [&code] { w().put("CODIGO", core::Value::number(static_cast<double>(code))); });
}

bool appendBlank() { return appendUnderLock({}, {}); }

long NCODIGO() {
  ROUTINE("NCODIGO");
  long candidate = w().reccount() + 1;
  // One pass over the records without the delete flag (the resting view, whatever the search
  // narrowed) collects the codes from the first candidate up; the first free one is the answer.
  store::setRestingFilter();
  std::set<long> taken;
  for (w().goTop(); !w().eof(); w().skip()) {
    auto code = static_cast<long>(w().num("CODIGO"));
    if (code >= candidate) taken.insert(code);
  }
  while (taken.count(candidate)) ++candidate;
  return candidate;
}

std::string zeroFilled(std::string_view text, std::size_t width) {
  // The numeric value of the text: leading blanks skipped, digits up to the first other one.
  std::string digits;
  std::size_t i = text.find_first_not_of(' ');
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) digits.push_back(text[i]);
  std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "" : digits.substr(first);
  if (digits.size() >= width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

bool POEZERO(toolkit::GetField& field) {
  ROUTINE("POEZERO");
  std::string text = field.varGet().str();
  field.varPut(core::Value(zeroFilled(text, text.empty() ? 8 : text.size())));
  return true;
}

}  // namespace registers
