// Test fixture of the movement screens: the registers' shop (ten tables opened by DATAINIT, a
// headless terminal, the desktop) with a seller, clients, suppliers and goods, and script
// helpers for the screens' dialogs.
#pragma once

#include <string>

#include "core/cp850.h"
#include "core/value.h"
#include "engine/host_path.h"
#include "engine/workspace.h"
#include "movements/operator_state.h"
#include "registers/selection_list.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"

namespace movements::testing {

using testkit::Fields;
using testkit::num;
inline core::Date ymd(int y, int m, int d) { return *core::Date::fromYmd(y, m, d); }

// A station of its own on the goods, clients, inflow and sale lines: separate open files, so its
// locks conflict with every other station's.
inline void openStation(engine::Workspace& w) {
  for (int area : {store::kEstoque, store::kCliente, store::kSaida, store::kEntradas}) {
    w.select(area);
    w.use(engine::hostPath(store::tableDef(area).path), engine::OpenMode::Shared);
  }
}

class ShopTest : public testkit::ShopTest {
 protected:
  void SetUp() override {
    testkit::ShopTest::SetUp();
    registers::resetSelection();
    resetOperatorState();
    add(store::kFuncion, {{"CODIGO", num(7)}, {"NOME", "JOAO VENDEDOR"}});
    maria = add(store::kCliente, {{"CODIGO", num(1)}, {"NOME", "MARIA SILVA"}});
    jose = add(store::kCliente, {{"CODIGO", num(2)}, {"NOME", "JOSE PARANA"}});
    cafe = add(store::kEstoque, {{"CODIGO", num(1)}, {"NOME", "CAFE TORRADO"}, {"QTDE", num(10)},
                                 {"XPRECO", num(12.5)}, {"PRECOCUSTO", num(8)}, {"PROMOCAO", num(5)}});
    arroz = add(store::kEstoque, {{"CODIGO", num(2)}, {"NOME", "ARROZ"}, {"QTDE", num(20)}, {"XPRECO", num(4)},
                                  {"PRECOCUSTO", num(3)}});
    sul = add(store::kFornec, {{"CODIGO", num(1)}, {"NOME", "DISTRIBUIDORA SUL"}});
    norte = add(store::kFornec, {{"CODIGO", num(2)}, {"NOME", "ATACADO NORTE"}});
    for (int area = 1; area <= store::kTableCount; ++area) {
      engine::db().select(area);
      engine::db().goTop();
    }
  }

  // The coffee's stock.
  void setStock(double qtde) {
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.go(cafe);
    store::R_LOCK();
    w.put("QTDE", num(qtde));
    store::U_LOCK();
  }

  double number(int area, long recno, const std::string& name) { return field(area, recno, name).num(); }
  std::string text(int area, long recno, const std::string& name) {
    return std::string(core::trimRight(field(area, recno, name).str()));
  }
  long records(int area) {
    engine::db().select(area);
    return engine::db().reccount();
  }
  long liveRecords(int area) {
    auto& w = engine::db();
    w.select(area);
    long n = 0;
    for (w.goTop(); !w.eof(); w.skip()) ++n;
    return n;
  }

  // Text (UTF-8) of screen rows top..bottom, columns left..right, one line per row.
  std::string region(int top, int bottom, int left, int right) const {
    std::string s;
    for (int r = top; r <= bottom; ++r) s += term.text(r, left, right - left + 1) + "\n";
    return s;
  }

  // Script pieces, in the order the screens ask.
  void seller() { term.key(terminal::kEnter).keys("7").key(terminal::kEnter).keys("s"); }
  void choose(const char* search) { term.keys(search).key(terminal::kEnter); }
  void header(const char* tipo, const char* numero, const char* date) {
    for (const char* typed : {tipo, numero, date}) term.key(terminal::kCtrlY).keys(typed).key(terminal::kEnter);
  }
  void defaultHeader() { term.key(terminal::kEnter).key(terminal::kEnter).key(terminal::kEnter); }
  void addLine() { term.key(terminal::kF2).keys("s"); }
  // F4 with the goods list narrowed by the search, chosen and confirmed.
  void pickGoods(const char* search) { term.key(terminal::kF4).keys(search).key(terminal::kEnter).keys("s"); }

  long maria = 0, jose = 0, cafe = 0, arroz = 0, sul = 0, norte = 0;
};

}  // namespace movements::testing
