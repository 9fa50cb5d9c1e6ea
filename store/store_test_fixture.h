// Test fixture: a shop folder of its own with the ten empty tables (see shop_folder.h) and an
// error hook that records every failure and answers Default; notices are recorded too.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "engine/error_hook.h"
#include "engine/host_path.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "testing/shop_folder.h"

namespace store::testing {

// The first character field of a table: NOME where there is one.
inline std::string firstCharacterField(int area) {
  for (const engine::FieldSpec& f : tableDef(area).fields)
    if (f.type == 'C') return f.name;
  return {};
}

// Every record of the file in physical order, deleted ones marked with a leading '*'.
inline std::vector<std::string> fileContents(int area) {
  engine::Workspace ws;
  ws.use(engine::hostPath(tableDef(area).path), engine::OpenMode::Shared);
  std::vector<std::string> out;
  const std::string field = firstCharacterField(area);
  for (long r = 1; r <= ws.reccount(); ++r) {
    ws.go(r);
    std::string v(core::trimRight(ws.str(field)));
    out.push_back(ws.deleted() ? "*" + v : v);
  }
  return out;
}

class ShopFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Memory-backed when possible: every released record is synced.
    folder_.emplace("estoque-store", testkit::ShopFolder::Storage::Memory);
    engine::setNetworkError(false);
    engine::setErrorHook([this](const engine::ErrorInfo& info) {
      errors.push_back(info);
      return engine::ErrorAnswer::Default;
    });
    engine::setNoticeHook([this](const engine::ErrorInfo& info) { notices.push_back(info); });
  }
  void TearDown() override {
    engine::setErrorHook({});
    engine::setNoticeHook({});
    engine::setNetworkError(false);
    folder_.reset();
  }

  // Appends records with NOME (or the first character field) set to each text; a leading '*'
  // makes the record deleted.
  void addRecords(int area, const std::vector<std::string>& texts) {
    engine::Workspace ws;
    ws.use(engine::hostPath(tableDef(area).path), engine::OpenMode::Exclusive);
    ASSERT_TRUE(ws.used());
    const std::string field = firstCharacterField(area);
    for (const std::string& t : texts) {
      ws.append();
      const bool deleted = !t.empty() && t[0] == '*';
      ws.put(field, deleted ? t.substr(1) : t);
      if (deleted) ws.deleteRecord();
    }
    ws.close();
  }

  std::vector<engine::ErrorInfo> errors;
  std::vector<engine::ErrorInfo> notices;  // what went to error.log without a question
  std::optional<testkit::ShopFolder> folder_;
};

}  // namespace store::testing
