// restaurar: a new folder becomes a whole shop; a live shop gets all ten tables of the archive
// or keeps all its own, its current tables saved first as an archive that undoes the restore;
// a station with the shop open refuses it; a failure or a crash at any step never leaves
// tables of two days, whoever comes next (a start-up, a backup); a station starting meanwhile
// sees only the restored tables.
#include "backup/restore_backup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "backup/archive_folder.h"
#include "backup/backup_test_fixture.h"
#include "backup/manifest.h"
#include "backup/verification.h"
#include "store/datainit.h"
#include "store/journal.h"
#include "testing/crash_points.h"
#include "testing/faulty_file_system.h"
#include "testing/station_process.h"

namespace backup {
namespace {

using testing::CommandRun;
using testing::runCommand;

class RestoreBackupTest : public testing::BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    testing::fs::create_directory(kept());
    archive_ = kept() + "/" + testing::fs::path(makeArchive()).filename().string();  // three records a table
    testing::fs::rename(pen() + "/" + testing::fs::path(archive_).filename().string(), archive_);
    for (const store::TableDef& def : store::catalogue()) testing::addRecords(def.area, 2, "NOVO");
    before_ = testing::tableBytes();
  }

  // Records in each table but the quotes (emptied at every start-up), when all agree; -1 when
  // tables of two states are mixed.
  static long recordsEverywhere() {
    long seen = -2;
    for (const store::TableDef& def : store::catalogue()) {
      if (def.startup == store::Startup::Empty) continue;
      engine::Workspace w;
      w.use(tableFileOf(def), engine::OpenMode::Shared);
      const long n = w.reccount();
      if (seen != -2 && n != seen) return -1;
      seen = n;
    }
    return seen;
  }

  int restoreIn(const std::string& archive) {
    RestoreOptions o;
    o.archive = archive;
    o.destination = pen();
    std::ostringstream out, err;
    return restoreBackup(o, out, err);
  }

  // Where the archive to restore is kept (the stick it came on).
  std::string kept() const { return shop() + "/guardadas"; }

  std::string archive_;
  std::map<std::string, std::string> before_;
};

TEST_F(RestoreBackupTest, ANewFolderBecomesAWholeShop) {
  const std::string folder = shop() + "/filial/loja";
  const CommandRun r = runCommand({"restaurar", archive_, "--loja", folder});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("Restauração concluída: 10 tabelas, 30 registros"), std::string::npos) << r.out;
  EXPECT_TRUE(testing::fs::exists(folder + "/fundo1.jpg"));
  const Verification v = verifyArchiveFile(archive_);
  for (const TableCheck& t : v.tables) EXPECT_EQ(testing::fileBytes(folder + "/" + t.path), v.tableBytes(t.path)) << t.path;
  EXPECT_EQ(archivesIn(kept()).size(), 1u) << "a new folder has no tables to save first";
}

TEST_F(RestoreBackupTest, ALiveShopTakesTheArchiveAndKeepsItsOwnTablesInAnArchiveThatUndoesIt) {
  const CommandRun r = runCommand({"restaurar", archive_});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(recordsEverywhere(), 3);
  ASSERT_EQ(archivesIn(kept()).size(), 2u) << "the tables are saved beside the archive restored";
  const std::string saved = r.out.substr(r.out.find(kept()), r.out.find('\n') - r.out.find(kept()));
  const Verification v = verifyArchiveFile(saved);
  EXPECT_TRUE(v.ok()) << v.problem;
  EXPECT_EQ(v.manifest.reason, kReasonBeforeRestore);
  ASSERT_EQ(runCommand({"restaurar", saved}).exit, 0);
  EXPECT_EQ(testing::tableBytes(), before_) << "the saved archive does not undo the restore";
}

TEST_F(RestoreBackupTest, AStationWithTheShopOpenRefusesIt) {
  engine::Workspace station;  // another station: its own open of the sale lines
  station.use(tableFileOf(store::tableDef(store::kSaida)), engine::OpenMode::Shared);
  const CommandRun r = runCommand({"restaurar", archive_});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("a tabela dados/saida.dbf está aberta em outra estação"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nada foi alterado"), std::string::npos) << r.err;
  EXPECT_EQ(testing::tableBytes(), before_);
  EXPECT_EQ(archivesIn(kept()).size(), 1u);
}

TEST_F(RestoreBackupTest, AFailedReplacementPutsTheOldTablesBack) {
  engine::faults::inject([](const engine::faults::Step& s) {
    const bool moves = s.op == engine::faults::Op::Rename && s.from && std::string(s.from).ends_with("-novo");
    if (moves && std::string(s.path).ends_with("funcion.dbf")) return engine::faults::Answer{engine::faults::Fault::Fail, EIO};
    return engine::faults::Answer{};
  });
  const CommandRun r = runCommand({"restaurar", archive_});
  engine::faults::inject({});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("foi desfeita"), std::string::npos) << r.err;
  EXPECT_EQ(testing::tableBytes(), before_);
  for (const char* folder : {"dados", "config"})
    for (const auto& e : testing::fs::directory_iterator(folder))
      EXPECT_TRUE(e.path().extension() == ".dbf") << "left beside the tables: " << e.path();
}

// A booking a station left half done when it was killed belongs to the tables being replaced:
// it is finished in them (and saved with them), never carried over the restored tables.
TEST_F(RestoreBackupTest, ABookingLeftHalfDoneIsNotCarriedOverTheRestoredTables) {
  testkit::Station killed([] {
    engine::Workspace w;
    store::DATAINIT(w);
    store::setCommitStepHook([](const std::string& step) {
      if (step == "record 1") _exit(0);
    });
    for (int area : {store::kCliente, store::kEstoque}) {
      w.select(area);
      w.go(1);
      w.waitLock();
    }
    store::Journal journal(w);
    journal.change(store::kCliente, "DEVE", "S");
    journal.change(store::kEstoque, "QTDE", core::Value::number(777));
    journal.commit();
    return 1;
  });
  ASSERT_EQ(killed.exitCode(), 0);
  ASSERT_TRUE(store::unfinishedJournals());
  ASSERT_EQ(runCommand({"restaurar", archive_}).exit, 0);
  EXPECT_FALSE(store::unfinishedJournals());
  engine::Workspace w;
  store::DATAINIT(w);
  w.select(store::kEstoque);
  w.go(1);
  EXPECT_EQ(w.num("QTDE"), 0) << "the left booking reached the restored goods";
}

// Killed at every file step (a process crash; a machine crash, the unsynced writes lost too);
// then a start-up, or a backup, comes next: every table of one day.
TEST_F(RestoreBackupTest, ACrashAtEveryStepLeavesTheShopWhollyOldOrWhollyRestored) {
  using engine::testing::CrashModel;
  enum class Next { StartUp, Backup };
  const std::pair<Next, CrashModel> rounds[] = {
      {Next::StartUp, CrashModel::Process}, {Next::StartUp, CrashModel::Machine}, {Next::Backup, CrashModel::Process}};
  for (const auto& [next, model] : rounds) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(next == Next::StartUp ? "start-up" : "backup") + " after a " + modelName(model) +
                   " at step " + std::to_string(step));
      for (const auto& [path, bytes] : before_) testing::writeFile(path, bytes);
      const engine::testing::CrashRun run =
          engine::testing::runUntilStep(step, model, shop() + "/steps.log", [&](const auto& release) {
            if (restoreIn(archive_) == 0) release("restored");
          });
      long records = -1;
      if (next == Next::StartUp) {
        engine::Workspace w;
        store::DATAINIT(w);
        w.closeAll();
        records = recordsEverywhere();
      } else {
        const std::string copy = makeArchive();
        const Verification v = verifyArchiveFile(copy);
        records = v.manifest.table("dados/estoque.dbf")->records;
        for (const TableEntry& t : v.manifest.tables)
          if (t.path != "dados/orc.dbf" && t.records != records) records = -1;
        EXPECT_EQ(recordsEverywhere(), records);
      }
      EXPECT_TRUE(records == 3 || records == 5) << records;
      if (!run.released.empty()) {
        EXPECT_EQ(records, 3) << "a restore that ended is undone";
      }
      for (const ArchiveFile& a : archivesIn(pen())) EXPECT_TRUE(verifyArchiveFile(a.path).ok()) << a.name;
      for (const auto& e : testing::fs::directory_iterator(pen())) testing::fs::remove(e.path());
      if (!run.crashed) break;
      ASSERT_LT(step, 300) << "the restore never completes";
    }
  }
}

// A station that starts while the tables are being replaced waits, and then opens only the
// restored tables.
TEST_F(RestoreBackupTest, AStationStartingMidwaySeesOnlyTheRestoredTables) {
  testkit::Signal midway;
  testkit::Station restorer([&] {
    bool told = false;
    engine::faults::inject([&](const engine::faults::Step& s) {
      if (!told && s.op == engine::faults::Op::Rename && s.from && std::string(s.from).ends_with("-novo")) {
        told = true;
        midway.post();
        usleep(300 * 1000);
      }
      return engine::faults::Answer{};
    });
    return restoreIn(archive_);
  });
  midway.wait();
  engine::Workspace w;
  store::DATAINIT(w);
  for (const store::TableDef& def : store::catalogue()) {
    if (def.startup == store::Startup::Empty) continue;
    w.select(def.area);
    EXPECT_EQ(w.reccount(), 3) << def.alias;
  }
  w.closeAll();
  EXPECT_EQ(restorer.exitCode(), 0);
}

}  // namespace
}  // namespace backup
