// The snapshot taken while stations work: every archive made while station processes sell,
// receive, cancel and add goods restores into a shop whose stocks agree with its booked lines
// (and the same check catches the copies made without the protocol); a record a station
// changes during the copy, a booking under way, a booking left by a killed station, an append
// under way and a table held exclusively are each waited for or finished, never copied half.
#include "backup/snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "backup/archive_folder.h"
#include "backup/backup_test_fixture.h"
#include "backup/create_backup.h"
#include "backup/verification.h"
#include "store/datainit.h"
#include "store/journal.h"
#include "store/locks.h"
#include "testing/python_reader.h"
#include "testing/station_process.h"
#include "testing/station_work.h"

namespace backup {
namespace {

using testkit::Signal;
using testkit::Station;

class SnapshotTest : public testing::BackupTest {
 protected:
  void fill() override {
    engine::Workspace w;
    store::DATAINIT(w);
    movements::testing::seedWork(w);
  }

  // A station working at random until the file "parar" appears in the shop.
  Station worker(unsigned seed) {
    return Station([seed] {
      std::mt19937 rng(seed);
      engine::Workspace& w = engine::db();
      store::DATAINIT(w);
      while (access("parar", F_OK) != 0) movements::testing::doSomeWork(w, rng);
      w.closeAll();
      return 0;
    });
  }

  // Ten archives made while three stations work, each copy's tables held a moment after each
  // table is read so the stations try to work in the middle of it.
  std::vector<std::string> archivesWhileStationsWork(bool withoutProtocol) {
    std::vector<Station> stations;
    for (unsigned seed = 1; seed <= 3; ++seed) stations.push_back(worker(seed));
    usleep(100 * 1000);
    std::vector<std::string> made;
    for (int i = 0; i < 10; ++i) {
      CreateOptions o;
      o.destination = pen();
      o.now = 1765000000 + i;
      o.snapshot.withoutProtocol = withoutProtocol;
      o.snapshot.afterCopy = [](int) { usleep(5 * 1000); };
      std::ostringstream out, err;
      EXPECT_EQ(createBackup(o, out, err), 0) << err.str();
      made.push_back(pen() + "/" + archiveName(o.now));
    }
    testing::writeFile("parar", "");
    for (Station& s : stations) EXPECT_EQ(s.exitCode(), 0) << "a station ended badly";
    testing::fs::remove("parar");
    return made;
  }

  // What is wrong with the shop an archive restores into a new folder: its stocks against its
  // lines, its goods codes, and the independent reader's view of its tables.
  std::vector<std::string> faultsOfRestored(const std::string& archive, int n) {
    const std::string folder = shop() + "/copia-" + std::to_string(n);
    const testing::CommandRun r = testing::runCommand({"restaurar", archive, "--loja", folder});
    EXPECT_EQ(r.exit, 0) << r.err;
    const testing::fs::path here = testing::fs::current_path();
    testing::fs::current_path(folder);
    std::vector<std::string> faults;
    {
      engine::Workspace w;
      store::DATAINIT(w);
      faults = movements::testing::checkWork(w).faults;
    }
    if (engine::testing::pythonHas("dbfread")) {
      std::string command = std::string(engine::testing::kPython) +
                            " -c \"import dbfread,sys\nfor f in sys.argv[1:]:\n t = dbfread.DBF(f, encoding='cp850', "
                            "load=True)\n print(len(t.records) + len(t.deleted))\"";
      std::string expected;
      for (const store::TableDef& def : store::catalogue()) {
        command += " " + tableFileOf(def);
        engine::Workspace w;
        w.use(tableFileOf(def), engine::OpenMode::Shared);
        expected += std::to_string(w.reccount()) + "\n";
      }
      const std::string counted = engine::testing::commandOutput(command);
      if (counted != expected) faults.push_back("dbfread counts\n" + counted + "the engine\n" + expected);
    }
    testing::fs::current_path(here);
    return faults;
  }
};

TEST_F(SnapshotTest, ArchivesMadeWhileStationsWorkRestoreIntoConsistentShops) {
  const std::vector<std::string> made = archivesWhileStationsWork(false);
  for (std::size_t i = 0; i < made.size(); ++i) {
    const std::vector<std::string> faults = faultsOfRestored(made[i], static_cast<int>(i));
    EXPECT_TRUE(faults.empty()) << made[i] << ": " << faults.front();
  }
}

// The check above sees a torn copy: without the protocol, copies made while the same stations
// work do not all restore into consistent shops.
TEST_F(SnapshotTest, WithoutTheProtocolTheCopiesHoldBookingsHalfWay) {
  const std::vector<std::string> made = archivesWhileStationsWork(true);
  int torn = 0;
  for (std::size_t i = 0; i < made.size(); ++i) torn += faultsOfRestored(made[i], static_cast<int>(i)).empty() ? 0 : 1;
  EXPECT_GT(torn, 0) << "ten copies taken without locks while stations booked, and none torn";
}

// A station holding a record may write it at any time: written during the copy, it makes the
// snapshot copy again, and the copy kept holds what the station wrote.
TEST_F(SnapshotTest, ARecordAStationChangesDuringTheCopyIsCopiedAgain) {
  engine::Workspace station;
  station.use(tableFileOf(store::tableDef(store::kEstoque)), engine::OpenMode::Shared);
  station.go(2);
  store::R_LOCK(station);
  SnapshotOptions o;
  bool written = false;
  o.afterCopy = [&](int area) {
    if (area != store::kCliente || written) return;
    station.put("NOME", "MUDOU DURANTE A COPIA");
    station.skip(0);
    written = true;
  };
  Snapshot s;
  std::string refusal;
  ASSERT_TRUE(takeSnapshot(o, s, refusal)) << refusal;
  EXPECT_GE(s.attempts, 2);
  EXPECT_NE(s.files[0].find("MUDOU DURANTE A COPIA"), std::string::npos) << "the copy kept the record as it was";
}

// A booking stopped between its first record and its last: the snapshot waits for it (and
// gives up when it does not end), then copies it whole.
TEST_F(SnapshotTest, ABookingUnderWayIsWaitedFor) {
  Signal reached, resume;
  Station booking([&] {
    engine::Workspace w;
    store::DATAINIT(w);
    store::setCommitStepHook([&](const std::string& step) {
      if (step != "record 1") return;
      reached.post();
      resume.wait();
    });
    std::mt19937 rng(7);
    movements::testing::bookWorkLine(w, movements::testing::WorkLine::Sale, rng);
    w.closeAll();
    return 0;
  });
  reached.wait();
  SnapshotOptions o;
  o.giveUpSeconds = 0.3;
  Snapshot s;
  std::string refusal;
  EXPECT_FALSE(takeSnapshot(o, s, refusal));
  EXPECT_NE(refusal.find("um lançamento está em andamento"), std::string::npos) << refusal;
  resume.post();
  ASSERT_EQ(booking.exitCode(), 0);
  const std::vector<std::string> faults = faultsOfRestored(makeArchive(), 0);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// A station killed in the middle of a booking: its journal is finished before the copy.
TEST_F(SnapshotTest, ABookingLeftByAKilledStationIsFinishedFirst) {
  Station killed([] {
    engine::Workspace w;
    store::DATAINIT(w);
    store::setCommitStepHook([](const std::string& step) {
      if (step == "record 1") _exit(0);
    });
    std::mt19937 rng(7);
    movements::testing::bookWorkLine(w, movements::testing::WorkLine::Sale, rng);
    return 1;
  });
  ASSERT_EQ(killed.exitCode(), 0);
  ASSERT_TRUE(store::unfinishedJournals());
  const std::vector<std::string> faults = faultsOfRestored(makeArchive(), 0);
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_FALSE(store::unfinishedJournals());
}

struct Holder {
  const char* what;
  std::function<void(engine::Workspace&)> hold;
  const char* reason;
};

// A station appending, or holding a table exclusively (compacting it): waited for, and named
// when it does not let go.
TEST_F(SnapshotTest, AnAppendOrAnExclusiveHoldIsWaitedFor) {
  const std::vector<Holder> cases = {
      {"an append", [](engine::Workspace& w) {
         w.use(tableFileOf(store::tableDef(store::kSaida)), engine::OpenMode::Shared);
         w.lockAppend();
       }, "uma estação está incluindo registros em dados/saida.dbf"},
      {"an exclusive open", [](engine::Workspace& w) {
         w.use(tableFileOf(store::tableDef(store::kGrupos)), engine::OpenMode::Exclusive);
       }, "a tabela dados/grupos.dbf está aberta com exclusividade"},
  };
  for (const Holder& c : cases) {
    SCOPED_TRACE(c.what);
    SnapshotOptions o;
    o.giveUpSeconds = 0.3;
    Snapshot s;
    std::string refusal;
    {
      engine::Workspace station;
      c.hold(station);
      EXPECT_FALSE(takeSnapshot(o, s, refusal));
      EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    }
    EXPECT_TRUE(takeSnapshot(o, s, refusal)) << refusal;
  }
}

}  // namespace
}  // namespace backup
