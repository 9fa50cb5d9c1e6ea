#include "maintenance/data_browse.h"

#include <algorithm>
#include <string>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "engine/dbf_format.h"
#include "engine/error_hook.h"
#include "engine/workspace.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/browse_grid.h"
#include "toolkit/events.h"
#include "toolkit/form_reader.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"
#include "views/record_fields.h"
#include "views/work_area_source.h"

namespace maintenance {

using namespace core::literals;
using namespace terminal;  // key codes

namespace {

int insertShape() { return toolkit::formReader().settings.insert ? 2 : 1; }

bool isCharacterKey(int key) { return key >= 32 && key <= 255; }

// The current area's records for the raw grid, whose skip routine (SKIPPED) shows the end
// position as the append row while the grid is in append mode.
class RawGridSource : public views::WorkAreaSource {
 public:
  explicit RawGridSource(const bool& appendMode) : appendMode_(appendMode) {}

  // The grid's skip routine: in append mode a step past the last record lands on the blank
  // append row (the end position); otherwise it stays on the last record.
  long skip(long count) override {
    auto& d = workspace();
    if (d.reccount() == 0) return 0;
    if (count == 0) {
      d.skip(0);
      return 0;
    }
    long moved = 0;
    if (count > 0) {
      while (moved < count && !d.eof()) {
        d.skip(1);
        if (d.eof()) {
          if (appendMode_) ++moved;
          else d.skip(-1);
          break;
        }
        ++moved;
      }
      return moved;
    }
    while (moved > count) {
      d.skip(-1);
      if (d.bof()) break;
      --moved;
    }
    return moved;
  }

 private:
  const bool& appendMode_;
};

// One run of the grid.
class RawGrid {
 public:
  RawGrid(int top, int left, int bottom, int right)
      : statusRow_(top + 2), statusLeft_(left + 2), rightEdge_(right - 4), source_(appendMode_),
        grid_(top + 3, left + 2, bottom - 2, right - 4, source_) {
    auto& d = engine::db();
    for (int i = 1; i <= d.fieldCount(); ++i) grid_.addColumn(views::fieldColumn(i));
    grid_.setHeadSep("--");
    grid_.setColSep(" ");
  }

  void run() {
    auto& d = engine::db();
    auto& t = terminal::term();
    t.writeAt(statusRow_, statusLeft_, std::string(rightEdge_ - statusLeft_ + 1, ' '), t.attr());
    if (d.eof()) d.goTop();
    grid_.forceStable();
    int pending = d.reccount() == 0 ? kDown : 0;  // an empty table opens the append row at once
    for (;;) {
      if (!pending) pending = drawWhileNoKey();
      if (!pending) {
        if (grid_.hitBottom()) {
          if (!onAppendRow()) openAppendRow();
          // The mark is spent. Left set (PgDn on the blank row, or the step onto it in an empty
          // table, which reports the bottom again), it would open another blank row once the
          // first cell typed made the record, and the next cell would make a second record.
          grid_.setHitBottom(false);
        }
        STATLINE();
        grid_.forceStable();
        pending = toolkit::NINKEY(toolkit::Wait::Forever);  // global keys run inside the wait
      }
      const int key = pending;
      pending = 0;
      if (key == kEsc) return;
      pending = act(key);
      if (refresh_) {
        refresh_ = false;
        appendMode_ = false;
        FRESHORDER();
        toolkit::SETCURSOR(0);
      }
    }
  }

 private:
  bool onAppendRow() const { return appendMode_ && engine::db().eof(); }

  // Draws row by row; a key arriving meanwhile is taken and answered.
  int drawWhileNoKey() {
    auto& t = terminal::term();
    while (!grid_.stable()) {
      if (t.keyPending()) return toolkit::NINKEY();
      grid_.stabilize();
    }
    return t.keyPending() ? toolkit::NINKEY() : 0;
  }

  void openAppendRow() {
    if (appendMode_) {
      grid_.refreshCurrent();
      grid_.forceStable();
      grid_.goBottom();
    } else {
      appendMode_ = true;
      toolkit::SETCURSOR(insertShape());
    }
    grid_.down();
    grid_.forceStable();
    grid_.highlightCurrentRow();
  }

  // The key's action; answers the key to act on next (0: none).
  int act(int key) {
    auto& d = engine::db();
    switch (key) {
      case kDown: appendMode_ ? grid_.setHitBottom(true) : grid_.down(); return 0;
      case kPgDn: appendMode_ ? grid_.setHitBottom(true) : grid_.pageDown(); return 0;
      case kUp: return appendMode_ ? leaveAppend() : (grid_.up(), 0);
      case kPgUp: return appendMode_ ? leaveAppend() : (grid_.pageUp(), 0);
      case kCtrlPgUp: return appendMode_ ? leaveAppend() : (grid_.goTop(), 0);
      case kCtrlPgDn: return appendMode_ ? leaveAppend() : (grid_.goBottom(), 0);
      case kRight: grid_.right(); return 0;
      case kLeft: grid_.left(); return 0;
      case kHome: grid_.home(); return 0;
      case kEnd: grid_.end(); return 0;
      case kCtrlLeft: grid_.panLeft(); return 0;
      case kCtrlRight: grid_.panRight(); return 0;
      case kCtrlHome: grid_.panHome(); return 0;
      case kCtrlEnd: grid_.panEnd(); return 0;
      case kIns:
        if (appendMode_) BINSTOGGLE();
        return 0;
      case kDel: toggleDeleted(); return 0;
      case kEnter:
        if (!appendMode_ && d.eof()) return kDown;
        return DOGET();
      default: break;
    }
    if (isCharacterKey(key)) openCellWith(key);
    return 0;
  }

  // The cell opens for editing with the key typed. Keys typed after it stay behind it (stuffing
  // the keyboard alone would drop them), so fast typing or a paste reaches the cell whole.
  static void openCellWith(int key) {
    auto& t = terminal::term();
    std::vector<int> keys = {kEnter, key};
    while (t.keyPending()) keys.push_back(t.readKey());
    t.stuffKeyboard(keys);
  }

  int leaveAppend() {
    refresh_ = true;
    return 0;
  }

  void toggleDeleted() {
    auto& d = engine::db();
    if (d.eof()) return;  // the append row has no record
    store::R_LOCK(d);
    if (d.deleted()) d.recall();
    else d.deleteRecord();
    store::U_LOCK(d);
    grid_.refreshCurrent();
  }

  // Edits the current cell; answers the key to act on next.
  int DOGET() {
    auto& d = engine::db();
    auto& settings = toolkit::formReader().settings;
    grid_.setHitTop(false);
    STATLINE();
    grid_.forceStable();
    const toolkit::ReaderSettings saved = settings;
    settings.scoreboard = false;
    settings.readExit = true;
    const toolkit::KeyHandler* bound = toolkit::getKeyHandler(kIns);
    const toolkit::KeyHandler previousIns = bound ? *bound : toolkit::KeyHandler();
    toolkit::setKeyHandler(kIns, [](const std::string&, int, const std::string&) { BINSTOGGLE(); });
    const int shape = toolkit::SETCURSOR(insertShape());

    const int column = grid_.colPos();
    const engine::FieldSpec fieldDef = d.fieldSpec(column);
    core::Value value = d.fieldGet(column);
    toolkit::GetField cell(grid_.cellRow(), editorColumn(value), toolkit::Binding::ofValue(value, "mGetVar"), "", {},
                           [&fieldDef](toolkit::GetField& f) { return cellValueFits(fieldDef, f.varGet()); });
    store::R_LOCK(d);
    const bool changed = toolkit::KTREADFORM({&cell}) && terminal::term().lastKey() != kEsc;
    if (changed) {
      if (appendMode_ && d.eof()) appendRecord();
      if (!d.eof()) d.fieldPut(column, value);
    }
    grid_.refreshCurrent();
    grid_.forceStable();
    const int next = EXITKEY(terminal::term().lastKey());
    if (appendMode_) grid_.highlightCurrentRow();

    toolkit::SETCURSOR(shape);
    settings = saved;
    if (previousIns) toolkit::setKeyHandler(kIns, previousIns);
    else toolkit::removeKeyHandler(kIns);
    store::U_LOCK(d);
    return next;
  }

  // The editor takes the whole cell: a column wider than its field (a longer heading) would
  // otherwise keep the shown value's last characters beside a shorter one typed. The cell is
  // blanked in its highlight colour; a number is edited where it is shown, at the right.
  int editorColumn(const core::Value& value) const {
    auto& t = terminal::term();
    const int row = grid_.cellRow(), col = grid_.cellCol(), width = grid_.cellWidth();
    t.writeAt(row, col, std::string(static_cast<std::size_t>(width), ' '), t.cellAt(row, col).attr);
    const int editorWidth = static_cast<int>(value.natural().size());
    return col + (value.isNumeric() ? std::max(0, width - editorWidth) : 0);
  }

  // A blank record for the append row; another station appending for long blocks it, and the
  // user is told rather than left with a value that went nowhere.
  static void appendRecord() {
    auto& d = engine::db();
    d.append();
    if (!engine::networkError()) return;
    toolkit::MSGBOX1(std::vector<std::string>{std::string("Outro terminal está incluindo registros nesta tabela."_cp),
                                              std::string("O registro não foi incluído; tente de novo."_cp)});
  }

  // The grid movement that follows the key that ended a cell edit.
  int EXITKEY(int key) const {
    if (key == kPgDn) return appendMode_ ? 0 : kDown;
    if (key == kPgUp) return appendMode_ ? 0 : kUp;
    if (key == kEnter || isCharacterKey(key)) return kRight;
    if (key == kUp || key == kDown) return key;
    return 0;
  }

  // Redraws every row keeping the highlight on its record; from the append row, on the last
  // record.
  void FRESHORDER() {
    auto& d = engine::db();
    if (d.eof()) grid_.goBottom();
    grid_.refreshAll();
    grid_.forceStable();
  }

  void STATLINE() {
    auto& d = engine::db();
    auto& t = terminal::term();
    const int r = rightEdge_;
    const std::uint8_t attr = t.attr();
    t.writeAt(statusRow_, r - 29, "Registro", attr);
    const long count = d.reccount();
    if (count == 0 && !appendMode_) {
      t.writeAt(statusRow_, r - 20, "<nenhum>             ", attr);
    } else if (d.eof()) {
      t.writeAt(statusRow_, r - 40, std::string(9, ' '), attr);
      t.writeAt(statusRow_, r - 20, "               <novo>", attr);
    } else {
      t.writeAt(statusRow_, r - 40, d.deleted() ? "<Deletado " : std::string(10, ' '), attr);
      const std::string where = std::to_string(d.recno()) + "/" + std::to_string(count);
      t.writeAt(statusRow_, r - 20, core::padRight(where, 16) + (grid_.hitTop() ? "<inicio>" : std::string(8, ' ')),
                attr);
    }
  }

  int statusRow_;
  int statusLeft_;
  int rightEdge_;  // the grid's right edge
  bool appendMode_ = false;
  RawGridSource source_;
  toolkit::BrowseGrid grid_;
  bool refresh_ = false;
};

}  // namespace

bool cellValueFits(const engine::FieldSpec& fieldDef, const core::Value& value) {
  std::string bytes(static_cast<std::size_t>(fieldDef.width), ' ');
  if (engine::encodeField(fieldDef, value, bytes.data()) != engine::EncodeResult::TooWide) return true;
  std::string room = "O campo aceita " + std::to_string(fieldDef.width) + std::string(" posições"_cp);
  if (fieldDef.decimals > 0) room += ", " + std::to_string(fieldDef.decimals) + " delas decimais";
  toolkit::MSGBOX1(std::vector<std::string>{"Valor grande demais para o campo " + fieldDef.name + ".", room + "."});
  return false;
}

void BINSTOGGLE() {
  auto& settings = toolkit::formReader().settings;
  settings.insert = !settings.insert;
  toolkit::SETCURSOR(settings.insert ? 2 : 1);
}

bool QORBROWSE(int top, int left, int bottom, int right) {
  ROUTINE("QORBROWSE");
  if (bottom < 0) bottom = toolkit::H() - 1;
  if (right < 0) right = toolkit::W() - 1;
  if (!engine::db().used()) return false;
  const std::string under = toolkit::KTSAVESCREEN(top, left, bottom, right);
  const int shape = toolkit::SETCURSOR();
  const toolkit::EnvRecord env = toolkit::WIN(top, left, bottom, right);
  RawGrid(top, left, bottom, right).run();
  toolkit::SETCURSOR(shape);
  toolkit::RSTENV(env);
  toolkit::KTRESTSCREEN(top, left, bottom, right, under);
  return true;
}

void DATABROWSE(int area) {
  ROUTINE("DATABROWSE");
  engine::db().select(area);
  const int h = toolkit::H() - 1, w = toolkit::W() - 1;
  const std::string screen = toolkit::KTSAVESCREEN(0, 0, h, w);
  QORBROWSE(2, 2, 22, 76);
  toolkit::KTRESTSCREEN(0, 0, h, w, screen);
}

}  // namespace maintenance
