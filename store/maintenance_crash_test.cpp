// The goods re-organisation and the accounting disk stopped at every file step (each write,
// sync, rename and file creation), as a process crash and as a machine crash: the goods table
// is the old one or the sorted one, a copy on drive A: is whole or absent, and the next run of
// the same operation (or start-up) clears what the dead process left and finishes the work.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/host_path.h"
#include "store/accounting_disk.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/goods_reorganization.h"
#include "store/store_test_fixture.h"
#include "testing/crash_points.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using engine::testing::CrashModel;
using engine::testing::CrashRun;
using Names = std::vector<std::string>;

const Names kOldGoods = {"banana", "*ABACAXI", "Abacate", "caju", "BETERRABA"};
const Names kSortedGoods = {"Abacate", "banana", "BETERRABA", "caju"};

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The names in a folder that start with `prefix`.
Names filesStartingWith(const fs::path& folder, const std::string& prefix) {
  Names found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path().filename().string());
  return found;
}

class MaintenanceCrashTest : public testing::ShopFolderTest {
 protected:
  void TearDown() override {
    unsetenv("ESTOQUE_DRIVE_A");
    ShopFolderTest::TearDown();
  }
  void resetGoods() {
    {
      engine::Workspace ws;
      ws.use(engine::hostPath(tableDef(kEstoque).path), engine::OpenMode::Exclusive);
      ws.zap();
    }
    addRecords(kEstoque, kOldGoods);
  }
};

// The re-organisation as the menu runs it, at a station of its own with the goods open shared.
bool reorganizeAtAStation() {
  engine::Workspace w;
  w.select(kEstoque);
  w.use(tableDef(kEstoque).path, engine::OpenMode::Shared);
  return reorganizeGoods(w).kind == ReorganizeResult::Done;
}

TEST_F(MaintenanceCrashTest, AReorganisationKilledAtAnyStepLeavesTheGoodsWholeAndTheNextRunClearsWhatItLeft) {
  enum class Next { StartUp, Reorganisation };
  for (Next next : {Next::StartUp, Next::Reorganisation}) {
    for (CrashModel model : {CrashModel::Process, CrashModel::Machine}) {
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(next == Next::StartUp ? "start-up, " : "next re-organisation, ") +
                     modelName(model) + " at step " + std::to_string(step));
        resetGoods();
        const CrashRun run = engine::testing::runUntilStep(step, model, "steps.log", [](const auto& release) {
          if (reorganizeAtAStation()) release("sorted");
        });
        const Names left = testing::fileContents(kEstoque);
        if (!run.released.empty()) {
          EXPECT_EQ(left, kSortedGoods) << "a finished re-organisation is lost";
        } else {
          EXPECT_TRUE(left == kOldGoods || left == kSortedGoods);
        }
        if (next == Next::StartUp) {
          engine::Workspace w;
          DATAINIT(w);
        } else {
          EXPECT_TRUE(reorganizeAtAStation());
        }
        EXPECT_TRUE(filesStartingWith(".", "backup.dbf").empty()) << filesStartingWith(".", "backup.dbf")[0];
        EXPECT_TRUE(filesStartingWith("dados", "estoque.dbf.~").empty());
        const Names after = testing::fileContents(kEstoque);
        if (next == Next::Reorganisation || left == kSortedGoods) {
          EXPECT_EQ(after, kSortedGoods);
        } else {
          EXPECT_EQ(after, (Names{"banana", "Abacate", "caju", "BETERRABA"}));
        }
        if (!run.crashed) {
          EXPECT_FALSE(run.released.empty()) << "completed without sorting";
          break;
        }
        ASSERT_LT(step, 100) << "the re-organisation never completes";
      }
    }
  }
  EXPECT_TRUE(errors.empty());
}

// Killed at every step, on an empty disk and while making again a set a user left unfinished
// (a stale copy of the suppliers only): the disk never holds half a copy, it looks finished
// only once every copy is the table's, and otherwise the next run takes it as its own work.
TEST_F(MaintenanceCrashTest, AnAccountingDiskKilledAtAnyStepIsItsOwnUnfinishedWorkAndTheNextRunMakesItWhole) {
  setenv("ESTOQUE_DRIVE_A", "pendrive", 1);
  addRecords(kEstoque, {"ARROZ", "FEIJAO"});
  addRecords(kCliente, {"MARIA"});
  addRecords(kSaida, {"MARIA", "MARIA", "JOSE"});
  const std::string stale = "an old copy";
  // Every copy on the disk is its table whole (or the stale copy); answers how many are tables.
  auto copiesOfTables = [&]() {
    std::size_t found = 0;
    for (const TableDef& t : catalogue()) {
      const fs::path copy = fs::path("pendrive") / (t.alias + ".cpy");
      if (!fs::exists(copy)) continue;
      const std::string bytes = fileBytes(copy);
      EXPECT_TRUE(bytes == fileBytes(engine::hostPath(t.path)) || bytes == stale) << copy << " is half a copy";
      if (bytes != stale) ++found;
    }
    return found;
  };
  for (bool staleSet : {false, true}) {
    for (CrashModel model : {CrashModel::Process, CrashModel::Machine}) {
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(staleSet ? "unfinished disk, " : "empty disk, ") + modelName(model) + " at step " +
                     std::to_string(step));
        fs::remove_all("pendrive");
        fs::create_directory("pendrive");
        if (staleSet) std::ofstream("pendrive/fornec.cpy") << stale;
        const CrashRun run = engine::testing::runUntilStep(step, model, "steps.log", [](const auto& release) {
          if (whatDiskHolds() == DiskHolds::UnfinishedCopy) clearUnfinishedCopy();
          if (copyTablesToDisk() == 5) release("copied");
        });
        const DiskHolds holds = whatDiskHolds();
        // Only a whole set (the last copy renamed into place) is a disk the next run refuses.
        const bool finished = holds == DiskHolds::OtherFiles;
        EXPECT_TRUE(finished || run.released.empty()) << "a finished set is not told finished";
        const std::size_t copies = copiesOfTables();
        if (finished) {
          EXPECT_EQ(copies, 5u) << "a set looks finished with a stale copy in it";
        }
        if (holds == DiskHolds::UnfinishedCopy) clearUnfinishedCopy();
        if (!finished) {
          EXPECT_EQ(copyTablesToDisk(), 5);
        }
        EXPECT_EQ(copiesOfTables(), 5u);
        EXPECT_EQ(std::distance(fs::directory_iterator("pendrive"), fs::directory_iterator()), 5) << "scratch files left";
        if (!run.crashed) {
          EXPECT_FALSE(run.released.empty()) << "completed without copying";
          break;
        }
        ASSERT_LT(step, 200) << "the copying never completes";
      }
    }
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace store
