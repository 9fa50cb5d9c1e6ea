/*
 * Runs the full-screen read of a list of fields. KTREADFORM loops over the fields: each one's
 * reader, KTGETREADER unless the field brings its own, edits it and leaves an exit state, from
 * which settle picks the next position until it answers 0. Pre- and post-validation bracket the
 * editing. One program-wide state holds the settings, the jump target and the current read; a
 * nested read swaps out only the last of these, so a jump target crosses from one read to another.
 */
#include "toolkit/form_reader.h"

#include <algorithm>

#include "core/call_trace.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/events.h"

namespace toolkit {

namespace {

FormReaderState& state() {
  static FormReaderState s;
  return s;
}

constexpr int kScoreRow = 0;
constexpr int kScoreCol = 60;

// The cursor is put back so that writing a message does not disturb the place being edited.
void writeScore(std::string_view text) {
  auto& t = terminal::term();
  const int row = t.cursorRow(), col = t.cursorCol();
  t.writeAt(kScoreRow, kScoreCol, text, t.attr());
  t.setCursor(row, col);
}

void showScoreboard() {
  const auto& s = state().settings;
  if (s.scoreboard) writeScore(s.insert ? "Ins" : "   ");
}

// "Invalid date" until a key is pending (not taken), then blanked.
void showDateMessage() {
  if (!state().settings.scoreboard) return;
  writeScore("Invalid date");
  auto& t = terminal::term();
  // A mouse change also ends waitInput, so the loop goes on until a key is really pending, or
  // until waitInput answers false.
  while (!t.keyPending() && t.waitInput(terminal::Wait::Forever)) {
  }
  writeScore("            ");
}

void toggleInsert() {
  auto& s = state().settings;
  s.insert = !s.insert;
  auto& t = terminal::term();
  // Shape 0 is left alone, so toggling never brings back a cursor that was switched off.
  if (t.cursorShape() != 0) t.setCursorShape(s.insert ? 2 : 1);
  showScoreboard();
}

// Settling: the next field from the exit state of the one at `pos`; 0 ends the read.
int settle(const GetList& fields, int pos) {
  ReadState& r = state().read;
  const int count = static_cast<int>(fields.size());
  int exit = pos == 0 ? kExitDown : fields[static_cast<std::size_t>(pos - 1)]->exitState();
  if (exit == kExitEscape || exit == kExitWrite) return 0;
  if (exit != kExitWhen) {
    // Only a field that was not refused becomes lastPos, the place to bounce back to. With field 1
    // refused, Up from field 2 tries 1, then 0, and returns to 2.
    r.lastPos = pos;
    r.bumpTop = r.bumpBottom = false;
  } else {
    exit = r.lastExit;  // a refused field is skipped in the direction of travel
  }
  switch (exit) {
    case kExitUp: --pos; break;
    case kExitDown: case kExitEnter: ++pos; break;
    // Top and Bottom land on an end and turn the travel inward, so a refused end field is skipped
    // towards the middle. The bump flag stops a bounce off the opposite end, so a list of refusing
    // fields ends the read instead of circling.
    case kExitTop: pos = 1; r.bumpTop = true; exit = kExitDown; break;
    case kExitBottom: pos = count; r.bumpBottom = true; exit = kExitUp; break;
    default: break;
  }
  const bool readExit = state().settings.readExit;
  if (pos == 0) {
    if (!readExit && !r.bumpBottom) {
      r.bumpTop = true;
      pos = r.lastPos;
      exit = kExitDown;
    }
  } else if (pos == count + 1) {
    // Down on the last of 3 fields gives 4 and bounces back to 3, while Enter there ends the read.
    // If every field refuses from the start, lastPos is still 0 and the read ends as well.
    if (!readExit && exit != kExitEnter && !r.bumpTop) {
      r.bumpBottom = true;
      pos = r.lastPos;
      exit = kExitUp;
    } else {
      pos = 0;
    }
  }
  r.lastExit = exit;
  // Presets the direction of travel, so a custom reader that leaves the exit state alone passes
  // the read onward the same way.
  if (pos != 0) fields[static_cast<std::size_t>(pos - 1)]->setExitState(static_cast<ExitState>(exit));
  return pos;
}

// Puts the saved reader state back however the read ends (a key handler may end the program).
class SavedRead {
 public:
  // The state is copied before it is cleared, which lets a check or handler run a read of its own
  // and find the outer one intact afterwards.
  SavedRead() : saved_(state().read) { state().read = ReadState{}; }
  ~SavedRead() { state().read = saved_; }
  SavedRead(const SavedRead&) = delete;
  SavedRead& operator=(const SavedRead&) = delete;

 private:
  ReadState saved_;
};

void leaveCursor() { terminal::term().setCursor(H() - 2, 0); }

void applyTyped(GetField& field, int key) {
  const auto& s = state().settings;
  const auto c = static_cast<unsigned char>(key);
  // In a numeric field both '.' and ',' move to the decimal point instead of being stored as
  // characters.
  if (field.type() == core::Type::Numeric && (key == '.' || key == ',')) field.toDecimalPoint();
  else if (s.insert) field.insertChar(c);
  else field.overwriteChar(c);
  if (!field.typeOut()) return;
  // The terminal has no bell operation; the setting is off in this system.
  if (!s.confirm) field.setExitState(kExitEnter);
}

}  // namespace

FormReaderState& formReader() { return state(); }
void resetFormReader() { state() = FormReaderState{}; }

// Answers the position from 1, or 0 for a miss. A field at column 15 with width 10 covers columns
// 15 to 24; the first match in the list wins.
int fieldAt(const GetList& fields, int row, int col) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const GetField& f = *fields[i];
    if (f.row() == row && col >= f.col() && col < f.col() + f.displayWidth()) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool KTREADFORM(const GetList& fields, int position, std::source_location caller) {
  SavedRead saved;
  ReadState& r = state().read;
  const auto chain = core::callChain();
  r.procName = chain.empty() ? caller.function_name() : chain.front().routine;
  r.procLine = chain.empty() ? static_cast<int>(caller.line()) : chain.front().line;
  r.fields = &fields;
  const int count = static_cast<int>(fields.size());
  int pos = 0;
  // A given position is capped at the count, so 9 among 3 fields starts at 3. Otherwise settling
  // from 0 starts at the first field; an empty list is never indexed.
  if (count > 0) pos = position > 0 ? std::min(position, count) : settle(fields, 0);
  while (pos != 0) {
    GetField& field = *fields[static_cast<std::size_t>(pos - 1)];
    r.active = &field;
    r.activePos = pos;
    r.readVar = field.readVarName();
    showScoreboard();
    if (field.reader) field.reader(field);
    else KTGETREADER(field);
    pos = settle(fields, pos);
  }
  // Taken now, because the destructor of saved puts the outer read's state back on return.
  const bool updated = r.updated;
  leaveCursor();
  return updated;
}

void KTGETREADER(GetField& field) {
  FormReaderState& s = state();
  const int self = s.read.activePos;
  const int count = s.read.fields ? static_cast<int>(s.read.fields->size()) : 0;
  // A target outside this list was set in an outer form whose exit check started this read;
  // chasing it here would cycle for ever.
  if (s.jumpTarget && (*s.jumpTarget < 1 || *s.jumpTarget > count)) s.jumpTarget.reset();
  // Fields on the way to a target are passed over without running their checks or taking focus. A
  // jump from 2 to 5 goes through 3 and 4 with Down, and 5 clears the target before its own check
  // runs.
  if (s.jumpTarget && *s.jumpTarget != self) {
    field.setExitState(self > *s.jumpTarget ? kExitUp : kExitDown);
    return;
  }
  s.jumpTarget.reset();
  if (!GETPREVALIDATE(field)) return;
  field.takeFocus();
  while (field.exitState() == kExitNone) {
    if (field.typeOut()) field.setExitState(kExitEnter);
    while (field.exitState() == kExitNone) {
      const Event e = WAITSTATE();
      if (e.type == Event::Key) {
        GETAPPLYKEY(field, e.key);
      } else if (e.type == Event::Press && s.read.fields) {
        if (int hit = fieldAt(*s.read.fields, e.row, e.col)) KTGETGOTO(hit);
      }
    }
    // A refused value keeps the field in edit and drops any pending jump; otherwise the stale
    // target would divert the next move.
    if (!GETPOSTVALIDATE(field)) {
      field.setExitState(kExitNone);
      s.jumpTarget.reset();
    }
  }
  field.loseFocus();
}

// Only marks the active field as left and records the target. The move happens once
// post-validation accepts the field.
void KTGETGOTO(int n) {
  FormReaderState& s = state();
  if (s.read.active) s.read.active->setExitState(s.read.activePos > n ? kExitUp : kExitDown);
  s.jumpTarget = n;
}

std::optional<int> KTGETMOVTO() { return state().jumpTarget; }
void KTGETMOVTO(std::optional<int> target) { state().jumpTarget = target; }

void GETAPPLYKEY(GetField& field, int key) {
  if (const KeyHandler* handler = getKeyHandler(key)) return GETDOSETKEY(*handler, field);  // runs a copy
  using namespace terminal;
  switch (key) {
    case kUp: case kShiftTab: field.setExitState(kExitUp); break;
    case kDown: case kTab: field.setExitState(kExitDown); break;
    case kEnter: field.setExitState(kExitEnter); break;
    case kEsc:
      // With the escape setting off, Esc does nothing in the field.
      if (state().settings.escape) {
        field.undo();
        field.setExitState(kExitEscape);
      }
      break;
    // These end the whole read, but the field is still assigned and validated first, so a refusal
    // keeps the read open.
    case kPgUp: case kPgDn: case kCtrlW: field.setExitState(kExitWrite); break;
    case kCtrlHome: field.setExitState(kExitTop); break;
    case kIns: toggleInsert(); break;
    case kCtrlU: field.undo(); break;
    case kHome: field.home(); break;
    case kEnd: field.end(); break;
    case kRight: field.right(); break;
    case kLeft: field.left(); break;
    case kCtrlRight: field.wordRight(); break;
    case kCtrlLeft: field.wordLeft(); break;
    case kBackspace: field.backspace(); break;
    case kDel: field.deleteAtCursor(); break;
    case kCtrlT: field.deleteWordRight(); break;
    case kCtrlY: field.deleteToEnd(); break;
    case kCtrlBackspace: field.deleteWordLeft(); break;
    default:
      if (key >= 32 && key <= 255) applyTyped(field, key);
      break;
  }
}

bool GETPREVALIDATE(GetField& field) {
  bool ok = true;
  if (field.when) {
    ReadState& r = state().read;
    const bool updated = r.updated;
    ok = field.when(field);
    field.display();
    showScoreboard();
    // The check cannot alter the read's answer: whatever it did to the flag is put back.
    state().read.updated = updated;
  }
  field.setExitState(ok ? kExitNone : kExitWhen);
  return ok;
}

bool GETPOSTVALIDATE(GetField& field) {
  // Esc skips both the assignment and the check, so a bad value cannot trap the operator.
  if (field.exitState() == kExitEscape) return true;
  if (field.badDate()) {
    field.home();
    showDateMessage();
    showScoreboard();
    return false;
  }
  // Assignment comes before the valid check, so the check finds the new value in the variable; a
  // refusal does not take it back.
  if (field.changed()) {
    field.assign();
    state().read.updated = true;
  }
  field.reset();
  if (!field.valid) return true;
  // Saved after the assignment, so the field's own change counts while changes to the flag made by
  // the check do not.
  const bool updated = state().read.updated;
  auto& t = terminal::term();
  t.setCursor(field.row(), field.col() + static_cast<int>(field.buffer().size()));
  const bool ok = field.valid(field);
  t.setCursor(field.row(), field.col());
  showScoreboard();
  field.refresh();
  state().read.updated = updated;
  return ok;
}

// Assigns the pending edit first, so the handler sees what has been typed so far. The handler is
// taken by value and may therefore replace its own binding.
void GETDOSETKEY(KeyHandler handler, GetField& field) {
  if (field.changed()) {
    field.assign();
    state().read.updated = true;
  }
  const bool updated = state().read.updated;
  // Copies: a read nested in the handler replaces the reader state while the handler runs.
  const std::string routine = state().read.procName, var = state().read.readVar;
  handler(routine, state().read.procLine, var);
  showScoreboard();
  field.refresh();
  state().read.updated = updated;
}

}  // namespace toolkit
