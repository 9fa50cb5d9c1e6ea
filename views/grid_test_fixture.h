// Test fixture of the grids over tables: the grid screen fixture plus a small goods table in a
// temporary folder (NOME "ITEM01".."ITEMnn", CODIGO 1..nn), open in work area 1.
#pragma once

#include <string>

#include "engine/error_hook.h"
#include "engine/workspace.h"
#include "testing/temp_folder.h"
#include "toolkit/grid_screen_fixture.h"

namespace views {

class TableGridTest : public toolkit::GridScreenTest {
 protected:
  TableGridTest() {
    engine::setNetworkError(false);
    engine::setErrorHook([](const engine::ErrorInfo& e) -> engine::ErrorAnswer {
      ADD_FAILURE() << "engine error: " << e.description << " " << e.operation;
      return engine::ErrorAnswer::Default;
    });
    engine::db().closeAll();
    engine::db().select(1);
  }
  ~TableGridTest() override {
    engine::db().closeAll();
    engine::setErrorHook({});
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

  core::testing::TempFolder folder_{"estoque-grid"};
};

}  // namespace views
