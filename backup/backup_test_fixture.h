// Test fixture of the backup command: a shop folder of its own (the working folder) whose ten
// tables hold a few records each, a destination folder beside it, the command run as from the
// shell, and the tables' bytes to compare before and after.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backup/run_command.h"
#include "backup/table_image.h"
#include "engine/error_hook.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "testing/shop_folder.h"

namespace backup::testing {

namespace fs = std::filesystem;

struct CommandRun {
  int exit = -1;
  std::string out, err;
};

// The bytes of every table file of the shop in the working folder, by path.
inline std::map<std::string, std::string> tableBytes() {
  std::map<std::string, std::string> bytes;
  for (const store::TableDef& def : store::catalogue()) {
    std::ifstream in(tableFileOf(def), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes[tableFileOf(def)] = all.str();
  }
  return bytes;
}

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Appends `count` records to the table, its first character field "<prefix> n".
inline void addRecords(int area, int count, const std::string& prefix) {
  engine::Workspace w;
  w.use(tableFileOf(store::tableDef(area)), engine::OpenMode::Shared);
  std::string field;
  for (const engine::FieldSpec& f : store::tableDef(area).fields)
    if (field.empty() && f.type == 'C') field = f.name;
  for (int i = 1; i <= count; ++i) {
    w.append([&] { w.put(field, prefix + " " + std::to_string(i)); });
    w.unlock();
  }
}

// The command run with its arguments, the working folder kept.
inline CommandRun runCommand(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"estoque-backup"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const fs::path here = fs::current_path();
  CommandRun r;
  r.exit = runBackupCommand(static_cast<int>(argv.size()), argv.data(), out, err);
  fs::current_path(here);
  r.out = out.str();
  r.err = err.str();
  return r;
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop_.emplace("estoque-backup", storage());
    engine::setNetworkError(false);
    engine::setErrorHook([this](const engine::ErrorInfo& info) {
      errors.push_back(info);
      return engine::ErrorAnswer::Default;
    });
    fill();
    fs::create_directory(pen());
  }

  // The shop's records: three in every table.
  virtual void fill() {
    for (const store::TableDef& def : store::catalogue()) addRecords(def.area, 3, "LOJA");
  }
  void TearDown() override {
    engine::setErrorHook({});
    engine::setNetworkError(false);
    shop_.reset();
  }

  virtual core::testing::TempFolder::Storage storage() const { return core::testing::TempFolder::Storage::Memory; }

  std::string shop() const { return shop_->path().string(); }
  // The destination of the archives, beside the tables.
  std::string pen() const { return shop_->file("pen"); }

  // The archives in the destination, by name.
  std::vector<std::string> archives() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(pen())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // One archive made now; its path.
  std::string makeArchive() {
    const CommandRun r = runCommand({"criar", "--destino", pen()});
    EXPECT_EQ(r.exit, 0) << r.err;
    const std::string first = r.out.substr(0, r.out.find('\n'));
    return first.substr(first.find(pen()));
  }

  std::vector<engine::ErrorInfo> errors;
  std::optional<testkit::ShopFolder> shop_;
};

}  // namespace backup::testing
