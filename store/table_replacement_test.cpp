// The ten tables replaced all or nothing: every table takes its new contents; a failed rename
// puts the old ones back; a crash at any step, forward or on the way back, is finished by the
// next start-up in the direction the journal names, so the shop holds either every old table
// or every new one, and nothing of the replacement is left beside the tables.
#include "store/table_replacement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/host_path.h"
#include "engine/table_writer.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/store_test_fixture.h"
#include "testing/crash_points.h"
#include "testing/failing_steps.h"
#include "testing/faulty_file_system.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using engine::testing::CrashModel;

constexpr const char* kNewRecord = "NOV";  // fits every table's first character field

std::vector<std::string> tablePaths() {
  std::vector<std::string> paths;
  for (const TableDef& t : catalogue()) paths.push_back(engine::tableHostPath(t.path));
  return paths;
}

class TableReplacementTest : public testing::ShopFolderTest {
 protected:
  void SetUp() override {
    ShopFolderTest::SetUp();
    for (const TableDef& t : catalogue()) addRecords(t.area, {"VEL"});
  }

  static constexpr int kKept = kTableCount - 1;  // every table but the quotes, emptied at start-up

  // The fresh file of every table: its old records and one more.
  void prepareFresh(const std::string& tag) {
    for (const TableDef& t : catalogue()) {
      const std::string table = engine::tableHostPath(t.path);
      const std::string fresh = freshFileOf(engine::replacedFile(table), tag);
      fs::remove(fresh);
      fs::copy_file(table, fresh);
      engine::Workspace w;
      w.use(fresh, engine::OpenMode::Exclusive);
      ASSERT_TRUE(w.used()) << fresh;
      w.append();
      w.put(testing::firstCharacterField(t.area), std::string(kNewRecord));
      w.close();
    }
  }

  // How many tables hold the new record (of those start-up does not empty).
  int tablesReplaced() {
    int n = 0;
    for (const TableDef& t : catalogue()) {
      if (t.startup == Startup::Empty) continue;
      const std::vector<std::string> records = testing::fileContents(t.area);
      n += std::find(records.begin(), records.end(), kNewRecord) != records.end() ? 1 : 0;
    }
    return n;
  }

  // Files of a replacement still beside the tables (fresh, kept, the journal or its scratch).
  std::vector<std::string> leftovers() {
    std::vector<std::string> found;
    for (const char* folder : {"dados", "config"})
      for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.ends_with("-novo") || name.ends_with("-anterior") || name.starts_with("restauracao.jnl"))
          found.push_back(e.path().string());
      }
    return found;
  }
};

// Fails the rename that moves the fresh file of the table (a file name ending) into place, and
// with `back` also the rename that would put its kept file back.
// Every other step goes on to the file system below (a crash test's, in a crashing station).
class FailingMove {
 public:
  FailingMove(const std::string& table, bool back)
      : faults_([table, back](const engine::faults::Step& s) {
          const std::string from = s.from ? s.from : "";
          const bool moves = s.op == engine::faults::Op::Rename && s.path && std::string(s.path).ends_with(table);
          if (moves && (from.ends_with("-novo") || (back && from.ends_with("-anterior"))))
            return engine::faults::Answer{engine::faults::Fault::Fail, EIO};
          return engine::faults::Answer{};
        }) {}

 private:
  engine::faults::ScopedFaults faults_;
};

TEST_F(TableReplacementTest, EveryTableTakesItsNewContents) {
  prepareFresh("42");
  const ReplaceResult r = replaceTables(tablePaths(), "42");
  EXPECT_EQ(r.outcome, Replaced::All);
  EXPECT_EQ(tablesReplaced(), kKept);
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

TEST_F(TableReplacementTest, AFailedMovePutsEveryOldTableBack) {
  prepareFresh("42");
  {
    FailingMove failing("grupos.dbf", false);  // the last table: the nine before are in place
    const ReplaceResult r = replaceTables(tablePaths(), "42");
    EXPECT_EQ(r.outcome, Replaced::None);
    EXPECT_EQ(r.status.osCode, EIO);
  }
  EXPECT_EQ(tablesReplaced(), 0);
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

TEST_F(TableReplacementTest, AFailedWayBackIsFinishedBackwardsByTheNextStart) {
  prepareFresh("42");
  {
    FailingMove failing("unidade.dbf", true);
    EXPECT_EQ(replaceTables(tablePaths(), "42").outcome, Replaced::Unfinished);
  }
  EXPECT_TRUE(fs::exists(replacementJournalPath()));
  engine::Workspace w;
  DATAINIT(w);
  w.closeAll();
  EXPECT_EQ(tablesReplaced(), 0);
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

TEST_F(TableReplacementTest, ADamagedJournalIsReportedAndNothingMoves) {
  prepareFresh("42");
  std::ofstream(replacementJournalPath()) << "estoque-restauracao 1\navancar\n";
  finishTableReplacement();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].genCode, engine::kGenCorruption);
  EXPECT_EQ(errors[0].fileName, replacementJournalPath());
  EXPECT_EQ(tablesReplaced(), 0);
  EXPECT_TRUE(fs::exists(replacementJournalPath()));
}

// A left journal that cannot be read is told as the read error it is (not as a damaged journal)
// and stays for the next start-up, which finishes the replacement.
TEST_F(TableReplacementTest, AnUnreadJournalIsToldAndStaysForTheNextStart) {
  prepareFresh("42");
  {
    FailingMove failing("unidade.dbf", true);
    EXPECT_EQ(replaceTables(tablePaths(), "42").outcome, Replaced::Unfinished);
  }
  {
    engine::testing::FailingSteps unreadable(engine::faults::Op::Read, EIO, "restauracao.jnl");
    finishTableReplacement();
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].genCode, engine::kGenRead);
  EXPECT_EQ(errors[0].osCode, EIO);
  EXPECT_EQ(errors[0].fileName, replacementJournalPath());
  EXPECT_TRUE(errors[0].canRetry);
  EXPECT_TRUE(fs::exists(replacementJournalPath()));
  errors.clear();
  engine::Workspace w;
  DATAINIT(w);
  w.closeAll();
  EXPECT_EQ(tablesReplaced(), 0);
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  EXPECT_TRUE(errors.empty());
}

// Killed at every file step, on the way forward and on the way back after a failed move: the
// next start-up leaves every table old or every table new, and nothing beside them.
TEST_F(TableReplacementTest, ACrashAtEveryStepLeavesEveryTableOldOrEveryTableNew) {
  for (bool failedMove : {false, true}) {
    for (CrashModel model : {CrashModel::Process, CrashModel::Machine}) {
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(failedMove ? "way back, " : "forward, ") + modelName(model) + " at step " +
                     std::to_string(step));
        const std::string tag = std::to_string(100000 + step);
        prepareFresh(tag);
        const engine::testing::CrashRun run =
            engine::testing::runUntilStep(step, model, "steps.log", [&](const auto& release) {
              std::optional<FailingMove> failing;
              if (failedMove) failing.emplace("fornec.dbf", false);
              const ReplaceResult r = replaceTables(tablePaths(), tag);
              if (r.outcome == Replaced::All) release("all");
              if (r.outcome == Replaced::None) release("none");
            });
        engine::Workspace w;
        DATAINIT(w);
        w.closeAll();
        const int replaced = tablesReplaced();
        EXPECT_TRUE(replaced == 0 || replaced == kKept) << replaced << " tables replaced";
        if (!run.released.empty()) {
          EXPECT_EQ(replaced, run.released[0] == "all" ? kKept : 0);
        }
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
        if (replaced == kKept)  // the next round starts from old tables again
          for (const TableDef& t : catalogue()) {
            engine::Workspace clean;
            clean.use(engine::tableHostPath(t.path), engine::OpenMode::Exclusive);
            clean.locate([&] { return clean.str(testing::firstCharacterField(t.area)).starts_with(kNewRecord); });
            clean.deleteRecord();
            clean.pack();
          }
        if (!run.crashed) {
          EXPECT_GT(step, kKept) << "the replacement takes a step for each table at least";
          break;
        }
        ASSERT_LT(step, 400) << "the replacement never completes";
      }
    }
  }
}

}  // namespace
}  // namespace store
