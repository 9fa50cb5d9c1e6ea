// A shop folder of its own with the ten empty tables of the catalogue (dados/ and
// config/), made the working folder, as the program runs in the shop's folder. Header only:
// tests and benchmarks include it; the program does not.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/host_path.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "testing/temp_folder.h"

namespace testkit {

// Creates the ten empty tables under `folder`; answers false when one could not be created.
inline bool createShopTables(const std::filesystem::path& folder) {
  bool all = true;
  for (const store::TableDef& t : store::catalogue()) {
    const std::filesystem::path file = folder / engine::hostPath(t.path);
    std::filesystem::create_directories(file.parent_path());
    all = engine::createTable(file.string(), t.fields) && all;
  }
  return all;
}

class ShopFolder : public core::testing::TempFolder {
 public:
  enum class Tables { Created, None };

  explicit ShopFolder(const std::string& prefix, Storage storage = Storage::Disk, Tables tables = Tables::Created)
      : TempFolder(prefix, storage) {
    if (tables == Tables::Created && !createShopTables(path()))
      throw std::runtime_error("cannot create the shop's tables in " + path().string());
    enter();
  }
};

}  // namespace testkit
