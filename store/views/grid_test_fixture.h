// Test fixture of the grids over tables: the toolkit fixture plus a small goods table in a
// temporary folder (NOME "ITEM01".."ITEMnn", CODIGO 1..nn), open in work area 1, and a grid
// rectangle whose rows and columns the tests name.
#pragma once

#include <cstdio>
#include <string>

#include "core/temp_folder.h"
#include "store/engine/error_hook.h"
#include "store/engine/workspace.h"
#include "toolkit/screen.h"
#include "testing/screen_fixture.h"

namespace views {

class TableGridTest : public testkit::ScreenTest {
 protected:
  // The grid's rectangle: headings on row 2, the heading separator on row 3, data rows 4..15.
  static constexpr int kTop = 2, kLeft = 1, kBottom = 15, kRight = 77;
  static constexpr int kFirstRow = 4, kRows = 12;

  TableGridTest() {
    engine::setNetworkError(false);
    engine::setErrorHook([](const engine::ErrorInfo& e) -> engine::ErrorAnswer {
      ADD_FAILURE() << "engine error: " << e.description << " " << e.operation;
      return engine::ErrorAnswer::Default;
    });
    engine::db().closeAll();
    engine::db().select(1);
    toolkit::SETCOLOR("w/n,n/w");
  }
  ~TableGridTest() override {
    engine::db().closeAll();
    engine::setErrorHook({});
  }

  static std::string itemName(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ITEM%02d", i);
    return buf;
  }

  // Creates the goods table with `count` records, opens it in area 1 and goes to the top.
  void makeGoods(int count) {
    const std::string path = folder_.file("goods.dbf");
    ASSERT_TRUE(engine::createTable(path, {{"NOME", 'C', 10, 0}, {"CODIGO", 'N', 5, 0}}));
    auto& d = engine::db();
    d.use(path, engine::OpenMode::Exclusive);
    for (int i = 1; i <= count; ++i) {
      d.append();
      d.put("NOME", itemName(i));
      d.put("CODIGO", core::Value::number(i, 5, 0));
    }
    d.goTop();
  }

  // The name shown on a data row (1-based) and whether its first column is highlighted.
  std::string nameOn(int row) const { return text(kFirstRow + row - 1, kLeft, 6); }
  bool highlightedOn(int row, int col = kLeft) const { return attrAt(kFirstRow + row - 1, col) == attr("n/w"); }
  // The data row whose first cell is highlighted; 0 when none.
  int highlightedRow() const {
    for (int r = 1; r <= kRows; ++r)
      if (highlightedOn(r)) return r;
    return 0;
  }
  // Overwrites the whole grid rectangle with X, so that a test sees which rows are drawn again.
  void scribble() {
    for (int r = kTop; r <= kBottom; ++r) term.writeAt(r, kLeft, std::string(kRight - kLeft + 1, 'X'), 0x07);
  }
  bool scribbled(int screenRow) const { return text(screenRow, kLeft, 3) == "XXX"; }

  core::testing::TempFolder folder_{"estoque-grid"};
};

}  // namespace views
