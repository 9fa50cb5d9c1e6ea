// F4 of the note screen: goods picked from the goods list go into the highlighted line.
#include "core/cp850.h"
#include "movements/note_actions.h"
#include "registers/confirmed_write.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/message_boxes.h"
#include "toolkit/windows.h"

namespace movements {

namespace {

engine::Workspace& w() { return engine::db(); }

const registers::SelectionList& goodsList() {
  static const registers::SelectionList list = [] {
    registers::SelectionList l;
    l.area = store::kEstoque;
    l.window = {10, 1, 23, 77};
    l.helpLine.clear();
    l.grid = {11, 2, 22, 76};
    l.columns = {"NOME", "XPRECO", "QTDE"};
    l.headings = {"Nome", core::utf8ToCp850("Preço R$"), "Qtde"};
    l.showAgain = false;
    return l;
  }();
  return list;
}

// Writes the goods values into the line, asking first when the line already names goods; a line
// another station deleted meanwhile is refused with a message.
void takeGoods(const NoteDescription& d, const Buffers& goods) {
  w().select(d.lineArea);
  if (!core::trim(w().str("MERCADORIA")).empty() && toolkit::MSGBOX2("Deseja realmente repassar dados?") != 1) return;
  if (!registers::lockLiveRecord()) return;
  for (const FieldFrom& f : d.fromGoods) w().put(f.field, goods.at(f.source));
  store::U_LOCK();
}

}  // namespace

int chooseGoods(NoteSession& s) {
  const NoteDescription& d = *s.description;
  w().select(d.lineArea);
  if (w().eof()) return toolkit::kBrowseContinue;  // no line to fill
  registers::resetSelection();
  registers::ListResult list = registers::showSelectionList(goodsList());
  if (list.how != registers::ListClose::Chosen || toolkit::MSGBOX2("Confirma mercadoria ?") != 1) {
    toolkit::RSTENV(list.window);
    return toolkit::kBrowseRefresh;
  }
  Buffers goods;
  for (const FieldFrom& f : d.fromGoods) goods.define(f.source, w().get(f.source));
  takeGoods(d, goods);
  toolkit::RSTENV(list.window);
  // The grid redisplays the line, then reads F1: the line form opens on the same line.
  terminal::term().stuffKeyboard({terminal::kF1});
  return toolkit::kBrowseContinue;
}

}  // namespace movements
