// Test fixture of the shop's screens: a small shop in a temporary folder (the ten empty tables,
// opened by DATAINIT), a screen session (screen_session.h) with the desktop drawn, and helpers
// to put records into the tables and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/value.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/locks.h"
#include "terminal/headless_terminal.h"
#include "testing/screen_session.h"
#include "testing/shop_folder.h"
#include "toolkit/windows.h"

namespace testkit {

using Fields = std::map<std::string, core::Value>;

inline core::Value num(double v) { return core::Value::number(v); }

class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("estoque-shop");
    session_.emplace(term, "Controle de estoque");
    store::DATAINIT();
  }

  void TearDown() override {
    session_.reset();  // checks that the script ran out
    engine::db().closeAll();
    folder_.reset();
  }

  // Appends a record to the area with the fields given; answers its record number.
  long add(int area, const Fields& fields) {
    auto& w = engine::db();
    w.select(area);
    w.append();
    for (const auto& [name, value] : fields) w.put(name, value);
    w.skip(0);
    long recno = w.recno();
    w.unlock();
    return recno;
  }

  // A goods item coded as the register would code it (its record number).
  long addGoods(const std::string& name, double qtde = 0, Fields more = {}) {
    engine::db().select(store::kEstoque);
    long n = engine::db().reccount() + 1;
    more["NOME"] = core::Value(name);
    more["CODIGO"] = num(static_cast<double>(n));
    more["QTDE"] = num(qtde);
    return add(store::kEstoque, more);
  }

  // Field values of every record of an area, in file order, deleted ones included.
  struct Row {
    bool deleted;
    Fields fields;
  };
  std::vector<Row> rows(int area) {
    auto& w = engine::db();
    w.select(area);
    std::vector<Row> out;
    for (long r = 1; r <= w.reccount(); ++r) {
      w.go(r);
      Row row{w.deleted(), {}};
      for (int i = 1; i <= w.fieldCount(); ++i) row.fields[w.fieldName(i)] = w.fieldGet(i);
      out.push_back(row);
    }
    return out;
  }

  // Names (trimmed) shown in the register grid's rectangle.
  std::string gridText() const {
    std::string s;
    for (int r = 2; r <= 15; ++r) s += term.text(r, 1, 77) + "\n";
    return s;
  }
  std::string messageLine() const { return term.row(toolkit::H() - 2); }
  // Whether the composed screen shows the text (UTF-8) anywhere.
  bool onScreen(const std::string& utf8) const { return term.screenText().find(utf8) != std::string::npos; }
  // Cursor position while the program waits (read it inside a checkpoint).
  std::pair<int, int> cursor() const { return {term.cursorRow(), term.cursorCol()}; }
  // Field values of the current record of an area.
  core::Value field(int area, long recno, const std::string& name) {
    engine::db().select(area);
    engine::db().go(recno);
    return engine::db().get(name);
  }
  // Writes one field of a record as a screen would: under the record's lock.
  void setField(int area, long recno, const char* name, const core::Value& value) {
    auto& w = engine::db();
    w.select(area);
    w.go(recno);
    store::R_LOCK(w);
    w.put(name, value);
    store::U_LOCK(w);
  }

  terminal::HeadlessTerminal term;
  std::optional<ShopFolder> folder_;

 private:
  std::optional<ScreenSession> session_;
};

}  // namespace testkit
