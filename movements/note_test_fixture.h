// Test fixture of the movement screens: a small shop in a temporary folder (the ten tables,
// opened by DATAINIT, with a seller, clients, suppliers and goods), a headless terminal on
// virtual time with the desktop drawn, and script helpers for the screens' dialogs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "core/cp850.h"
#include "core/value.h"
#include "movements/operator_state.h"
#include "movements/selection_list.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/engine/workspace.h"
#include "toolkit/events.h"
#include "toolkit/form_reader.h"
#include "toolkit/terminal/headless_terminal.h"
#include "toolkit/terminal/keys.h"
#include "toolkit/windows.h"

namespace movements::testing {

using Fields = std::map<std::string, core::Value>;
inline core::Value num(double v) { return core::Value::number(v); }
inline core::Date ymd(int y, int m, int d) { return *core::Date::fromYmd(y, m, d); }

struct ProgramExited : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/estoque-movements-XXXXXX";
    folder_ = mkdtemp(pattern);
    createTables(folder_);
    std::filesystem::current_path(folder_);
    terminal::setTerminal(&term);
    toolkit::resetKt();
    toolkit::resetFormReader();
    resetSelection();
    resetOperatorState();
    toolkit::setProgramExit([](int code) { throw ProgramExited("exit " + std::to_string(code)); });
    toolkit::DESKTOP("Controle de estoque");
    store::DATAINIT();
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

  void TearDown() override {
    EXPECT_EQ(term.scriptLeft(), 0u) << "every scripted key was taken";
    engine::db().closeAll();
    toolkit::setProgramExit(nullptr);
    terminal::setTerminal(nullptr);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  static void createTables(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "dados");
    std::filesystem::create_directories(folder / "config");
    for (const store::TableDef& t : store::catalogue())
      engine::createTable((folder / store::hostPath(t.path)).string(), t.fields);
  }

  // Appends a record with the fields given; answers its record number.
  long add(int area, const Fields& fields) {
    auto& w = engine::db();
    w.select(area);
    w.append();
    for (const auto& [name, value] : fields) w.put(name, value);
    w.skip(0);
    const long recno = w.recno();
    w.unlock();
    return recno;
  }

  core::Value field(int area, long recno, const std::string& name) {
    auto& w = engine::db();
    w.select(area);
    w.go(recno);
    return w.get(name);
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

  bool onScreen(const std::string& utf8) const { return term.screenText().find(utf8) != std::string::npos; }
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

  terminal::HeadlessTerminal term;
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  long maria = 0, jose = 0, cafe = 0, arroz = 0, sul = 0, norte = 0;
};

}  // namespace movements::testing
