// Test fixture: a temporary folder for table files and an error hook that records every
// failure and answers Default (or Retry a given number of times first).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

#include "engine/error_hook.h"
#include "engine/workspace.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("estoque-engine", storage());
    setNetworkError(false);
    setErrorHook([this](const ErrorInfo& info) {
      errors.push_back(info);
      if (retries > 0) {
        --retries;
        return ErrorAnswer::Retry;
      }
      return ErrorAnswer::Default;
    });
  }
  void TearDown() override {
    setErrorHook({});
    setNetworkError(false);
    folder_.reset();
  }

  // Where the temporary folder goes; tests of many synced writes use memory-backed storage.
  virtual core::testing::TempFolder::Storage storage() const { return core::testing::TempFolder::Storage::Disk; }

  std::string path(const std::string& name) const { return folder_->file(name); }

  // A small goods table: NOME C10, QTDE N5, PRECO N7.2, DATA D, OK L.
  static std::vector<FieldSpec> goodsFields() {
    return {{"NOME", 'C', 10, 0}, {"QTDE", 'N', 5, 0}, {"PRECO", 'N', 7, 2}, {"DATA", 'D', 8, 0}, {"OK", 'L', 1, 0}};
  }

  // Creates `name` with one record per entry of names, QTDE = position.
  std::string makeGoods(const std::string& name, const std::vector<std::string>& names) {
    std::string p = path(name);
    EXPECT_TRUE(createTable(p, goodsFields()));
    Workspace ws;
    ws.use(p, OpenMode::Exclusive);
    for (std::size_t i = 0; i < names.size(); ++i) {
      ws.append();
      ws.put("NOME", names[i]);
      ws.put("QTDE", core::Value::number(static_cast<double>(i + 1), 5, 0));
    }
    ws.close();
    return p;
  }

  std::vector<ErrorInfo> errors;
  int retries = 0;
  std::optional<core::testing::TempFolder> folder_;
};

}  // namespace engine::testing
