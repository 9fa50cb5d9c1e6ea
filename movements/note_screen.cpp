#include "movements/note_screen.h"
#include "engine/error_hook.h"

#include "core/cp850.h"
#include "movements/note_actions.h"
#include "store/datainit.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace movements {

namespace {

constexpr std::string_view kNoteColor = "n/w*,n/g,,,n/w";
constexpr std::string_view kLinesHelp = "F1-Alterar / F2 - Incluir / F3 - Excluir / F4 - Browse / F5 - Informações"_cp;

engine::Workspace& w() { return engine::db(); }

// Makes the session the open note for as long as the screen runs.
class SessionScope {
 public:
  explicit SessionScope(NoteSession& s) : previous_(notesState().session) { notesState().session = &s; }
  ~SessionScope() { notesState().session = previous_; }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  NoteSession* previous_;
};

// The chosen party and, as default note key, the line the line table stands on (blank at the
// end position), whose record is locked for as long as the screen runs or until a write on the
// table takes another lock.
void loadHeader(NoteSession& s) {
  const NoteDescription& d = *s.description;
  s.partyRecno = w().recno();
  s.header.define("PNOME", w().get("NOME"));
  s.header.define("PCODIGO", w().get("CODIGO"));
  w().select(d.lineArea);
  s.header.define("TTIPO", w().get("TIPO"));
  s.header.define("TNUMERO", w().get("NUMERO"));
  s.header.define("T" + d.dateField, w().get(d.dateField));
  // Tried once: a default offered to two stations at once must not stop the second.
  if (!w().eof()) w().rlock();
}

// Answers false when the user leaves the screen from the header.
bool readHeader(NoteSession& s) {
  const NoteDescription& d = *s.description;
  Buffers& h = s.header;
  toolkit::Form form;
  form.say(2, 1, d.partyLabel);
  form.say(2, 12, h["PNOME"].str());
  form.say(3, 1, "Código..:"_cp);
  form.say(3, 11, h["PCODIGO"].natural());
  form.say(4, 1, "Tipo...:");
  form.get(4, 10, toolkit::Binding::ofValue(h["TTIPO"], "TTIPO"), "@!");
  form.say(4, 17, "Número..:"_cp);
  form.get(4, 27, toolkit::Binding::ofValue(h["TNUMERO"], "TNUMERO"), "99999999", {}, registers::POEZERO);
  form.say(4, 38, d.dateLabel);
  const std::string date = "T" + d.dateField;
  form.get(4, d.dateCol, toolkit::Binding::ofValue(h[date], date));
  form.frameFields();
  form.read();
  return !toolkit::Form::escaped() || toolkit::MSGBOX2(d.abandonQuestion) != 1;
}

void runLines(NoteSession& s) {
  const NoteDescription& d = *s.description;
  toolkit::DWNMSG(d.linesHelp.empty() ? kLinesHelp : std::string_view(d.linesHelp));
  s.unpaidOnly = d.askUnpaidOnly && toolkit::MSGBOX2("Deseja mostrar somente contas não pagas ?"_cp) == 1;
  w().select(d.lineArea);
  setNoteFilter(s);
  w().goTop();
  views::tableBrowse(6, 1, 21, 77, lineGrid(d));
}

// A line field against a header value of the same type.
bool keyMatches(const engine::FieldRef& field, const core::Value& value) {
  switch (value.type()) {
    case core::Type::Numeric: return field.num() == value.num();
    case core::Type::Date: return field.date() == value.date();
    default: return engine::equalsNonExact(field.stored(), value.str());
  }
}

std::string filterText(const NoteSession& s) {
  std::string text;
  for (const FieldFrom& k : s.description->key) text += k.field + " = " + k.source + " .and. ";
  if (s.unpaidOnly) text += "paga = \"N\" .and. ";
  return core::upper(text) + "!deleted()";
}

int addLine(NoteSession& s) {
  const NoteDescription& d = *s.description;
  if (toolkit::MSGBOX2("Deseja realmente incluir mercadoria na nota ?") != 1) return toolkit::kBrowseContinue;
  w().select(d.lineArea);
  // The line reaches the table with its note's key fields: a crash never leaves a blank line
  // that belongs to no note.
  w().append([&] {
    for (const FieldFrom& k : d.key) w().put(k.field, s.header.at(k.source));
    if (d.fillNewLine) d.fillNewLine(w(), s);
  });
  if (engine::networkError() || w().eof()) return toolkit::kBrowseRefresh;
  store::U_LOCK();
  return toolkit::kBrowseRefresh;
}

int deleteLine(NoteSession& s) {
  w().select(s.description->lineArea);
  if (w().eof()) return toolkit::kBrowseContinue;
  if (toolkit::MSGBOX2("Deseja realmente excluir mercadoria da lista ?") != 1) return toolkit::kBrowseContinue;
  store::NET_DEL();
  return toolkit::kBrowseRefresh;
}

}  // namespace

NotesState& notesState() {
  static NotesState state;
  return state;
}

views::TableBrowseOptions lineGrid(const NoteDescription& d) {
  views::TableBrowseOptions options;
  options.columns = d.lineColumns;
  options.headings = d.lineHeadings;
  options.callback = d.callback;
  return options;
}

// The line fields are resolved once; the header values are read at each evaluation, so a header
// edited on the screen changes the view.
void setNoteFilter(const NoteSession& s) {
  struct Key {
    engine::FieldRef field;
    const core::Value* header;
  };
  std::vector<Key> keys;
  for (const FieldFrom& k : s.description->key) keys.push_back({w().field(k.field), &s.header.at(k.source)});
  const bool unpaidOnly = s.unpaidOnly;
  const engine::FieldRef paga = unpaidOnly ? w().field("PAGA") : engine::FieldRef();
  w().setFilter(
      [keys, paga, unpaidOnly] {
        if (w().deleted()) return false;
        for (const Key& k : keys)
          if (!keyMatches(k.field, *k.header)) return false;
        return !unpaidOnly || paga.stored() == "N";
      },
      filterText(s));
}

void runNote(const NoteDescription& d) {
  registers::resetSelection();
  registers::ListResult list = registers::showSelectionList(d.partyList);
  if (list.how != registers::ListClose::Chosen) {
    toolkit::RSTENV(list.window);
    return;
  }
  NoteSession s;
  s.description = &d;
  SessionScope scope(s);
  loadHeader(s);
  toolkit::EnvRecord note = toolkit::WIN(0, 0, 22, 78, {.title = d.title});
  toolkit::SETCURSOR(1);
  toolkit::SETCOLOR(kNoteColor);
  if (readHeader(s)) runLines(s);
  w().select(d.lineArea);
  store::setRestingFilter();
  toolkit::RSTENV(note);
  toolkit::RSTENV(list.window);
  w().select(d.lineArea);
  w().unlock();
}

int noteKey(int mode, int /*column*/) {
  if (mode != toolkit::kBrowseException || !notesState().session) return toolkit::kBrowseContinue;
  NoteSession& s = *notesState().session;
  switch (terminal::term().lastKey()) {
    case terminal::kF2: return addLine(s);
    case terminal::kF3: return deleteLine(s);
    case terminal::kF4: return chooseGoods(s);
    case terminal::kF5: return showTotals(s);
    case terminal::kF1: return editLine(s);
    default: return toolkit::kBrowseClose;
  }
}

}  // namespace movements
