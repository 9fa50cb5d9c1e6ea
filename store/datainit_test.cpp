#include "store/datainit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "core/cp850.h"
#include "store/catalogue.h"
#include "store/engine/host_path.h"
#include "store/engine/station_process.h"
#include "store/store_test_fixture.h"

namespace store {
namespace {

using engine::OpenMode;
using engine::Workspace;
using testing::ShopFolderTest;
using testing::fileContents;

// The live records of an area as the program sees them, by the first character field.
std::vector<std::string> visible(Workspace& w, int area) {
  w.select(area);
  std::vector<std::string> out;
  const std::string field = testing::firstCharacterField(area);
  for (w.goTop(); !w.eof(); w.skip()) out.emplace_back(core::trimRight(w.str(field)));
  return out;
}

// Another station holding every table open shared.
std::unique_ptr<Workspace> otherStationWithAllTables() {
  auto other = std::make_unique<Workspace>();
  for (const TableDef& t : catalogue()) {
    other->select(t.area);
    other->use(engine::hostPath(t.path), OpenMode::Shared);
    EXPECT_TRUE(other->used()) << t.alias;
  }
  return other;
}

class DatainitTest : public ShopFolderTest {
 protected:
  void SetUp() override {
    ShopFolderTest::SetUp();
    addRecords(kEstoque, {"ARROZ", "*FEIJAO", "CAFE", "*SAL"});
    addRecords(kCliente, {"*ANA", "BRUNO"});
    addRecords(kOrc, {"09:00:00", "09:00:00"});
  }

  // Every area open in its own area, shared (another station may open it too, but not
  // exclusively), under the resting filter.
  void expectRestingShared(Workspace& w) {
    for (const TableDef& t : catalogue()) {
      SCOPED_TRACE(t.alias);
      w.select(t.area);
      ASSERT_TRUE(w.used());
      EXPECT_EQ(w.alias(), t.alias);
      EXPECT_EQ(w.filterText(), "!deleted()");
      Workspace probe;
      probe.use(engine::hostPath(t.path), OpenMode::Exclusive);
      EXPECT_FALSE(probe.used());
      EXPECT_TRUE(engine::networkError());
      probe.use(engine::hostPath(t.path), OpenMode::Shared);
      EXPECT_TRUE(probe.used());
    }
    EXPECT_FALSE(w.exclusive());
  }
};

TEST_F(DatainitTest, AloneCompactsEmptiesQuotesAndOpensEverythingShared) {
  Workspace w;
  DATAINIT(w);
  EXPECT_TRUE(errors.empty());
  expectRestingShared(w);
  EXPECT_EQ(fileContents(kEstoque), (std::vector<std::string>{"ARROZ", "CAFE"}));
  EXPECT_EQ(fileContents(kCliente), (std::vector<std::string>{"BRUNO"}));
  EXPECT_TRUE(fileContents(kOrc).empty());
  EXPECT_EQ(visible(w, kEstoque), (std::vector<std::string>{"ARROZ", "CAFE"}));
}

TEST_F(DatainitTest, WithAnotherStationRunningNothingIsCompactedAndQuotesStay) {
  auto other = otherStationWithAllTables();
  Workspace w;
  DATAINIT(w);
  EXPECT_TRUE(errors.empty());
  expectRestingShared(w);
  EXPECT_EQ(fileContents(kEstoque), (std::vector<std::string>{"ARROZ", "*FEIJAO", "CAFE", "*SAL"}));
  EXPECT_EQ(fileContents(kOrc), (std::vector<std::string>{"09:00:00", "09:00:00"}));
  // Deleted records stay in the file but out of every view.
  EXPECT_EQ(visible(w, kEstoque), (std::vector<std::string>{"ARROZ", "CAFE"}));
  EXPECT_EQ(visible(w, kCliente), (std::vector<std::string>{"BRUNO"}));
  EXPECT_EQ(visible(w, kOrc).size(), 2u);
}

TEST_F(DatainitTest, ConfigHoldsExactlyOneRecordAfterStartUp) {
  struct Case { std::vector<std::string> before; std::vector<std::string> after; };
  const Case cases[] = {
      {{}, {""}},                   // empty: one blank record
      {{"LOJA"}, {"LOJA"}},         // kept as it is
      {{"*VELHA"}, {""}},           // compacted to nothing, then one blank record
      {{"*VELHA", "LOJA"}, {"LOJA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.empty() ? "(empty)" : c.before[0]);
    {
      Workspace reset;
      reset.use(engine::hostPath(tableDef(kConfig).path), OpenMode::Exclusive);
      reset.zap();
    }
    addRecords(kConfig, c.before);
    Workspace w;
    DATAINIT(w);
    EXPECT_EQ(fileContents(kConfig), c.after);
    w.select(kConfig);
    w.goTop();
    EXPECT_EQ(w.recno(), 1);
    EXPECT_FALSE(w.isLocked());
    // The blank record's lock was given back: another station can take it.
    Workspace other;
    other.use(engine::hostPath(tableDef(kConfig).path), OpenMode::Shared);
    other.go(1);
    EXPECT_TRUE(other.rlock());
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(DatainitTest, EmptyConfigWithAnotherStationRunningStillGetsItsRecord) {
  auto other = otherStationWithAllTables();
  Workspace w;
  DATAINIT(w);
  EXPECT_EQ(fileContents(kConfig), (std::vector<std::string>{""}));
}

// Two stations started together: one compacts a table (exclusive), the other's shared open
// waits for it, says so once, and opens the table when the compaction is over.
TEST_F(DatainitTest, SharedOpenWaitsWhileAnotherStationCompactsTheTable) {
  engine::testing::Signal ready;
  engine::testing::Station compacting([&] {
    Workspace other;
    other.use(engine::hostPath(tableDef(kSaida).path), OpenMode::Exclusive);
    if (!other.used()) return 2;
    ready.post();
    usleep(400 * 1000);
    return 0;
  });
  ready.wait();
  Workspace w;
  std::vector<std::string> waitedFor;
  DatainitOptions options;
  options.waiting = [&](const TableDef& t) { waitedFor.push_back(t.alias); };
  DATAINIT(w, options);
  EXPECT_EQ(compacting.exitCode(), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(waitedFor, std::vector<std::string>{"saida"});
  expectRestingShared(w);
}

// A table held exclusively far longer than a compaction lasts: the error handler names it
// after each long wait; "Ignorar" waits again ("Sair" ends the program, as for every error).
TEST_F(DatainitTest, TableHeldExclusivelyForAVeryLongTimeGoesToTheErrorHandler) {
  auto other = std::make_unique<Workspace>();
  other->use(engine::hostPath(tableDef(kSaida).path), OpenMode::Exclusive);
  ASSERT_TRUE(other->used());
  Workspace w;
  DatainitOptions options;
  options.longWait = std::chrono::milliseconds(200);
  engine::setErrorHook([&](const engine::ErrorInfo& info) {
    errors.push_back(info);
    if (errors.size() == 2) other.reset();  // the other station lets go at last
    return engine::ErrorAnswer::Retry;
  });
  DATAINIT(w, options);
  ASSERT_EQ(errors.size(), 2u);
  for (const engine::ErrorInfo& e : errors) {
    EXPECT_EQ(e.genCode, engine::kGenOpen);
    EXPECT_EQ(e.osCode, kSharingViolation);
    EXPECT_EQ(e.fileName, engine::hostPath(tableDef(kSaida).path));
    EXPECT_TRUE(e.canRetry);
    EXPECT_FALSE(e.canDefault) << "no screen can work on a table that is not open";
  }
  expectRestingShared(w);
}

TEST_F(DatainitTest, MissingTableGoesToTheErrorHandlerAndTheOthersOpen) {
  std::filesystem::remove(engine::hostPath(tableDef(kGrupos).path));
  Workspace w;
  DATAINIT(w);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front().genCode, engine::kGenOpen);
  w.select(kGrupos);
  EXPECT_FALSE(w.used());
  w.select(kFuncion);
  EXPECT_TRUE(w.used());
}

TEST_F(DatainitTest, RestingFilterHidesRecordsDeletedLaterAndReplacesANarrowerOne) {
  Workspace w;
  DATAINIT(w);
  w.select(kEstoque);
  w.setFilter([&w] { return core::trimRight(w.str("NOME")) == "CAFE"; }, "nome = 'CAFE'");
  EXPECT_EQ(visible(w, kEstoque), (std::vector<std::string>{"CAFE"}));
  setRestingFilter(w);
  EXPECT_EQ(w.filterText(), "!deleted()");
  EXPECT_EQ(visible(w, kEstoque), (std::vector<std::string>{"ARROZ", "CAFE"}));
  w.goTop();
  w.rlock();
  w.deleteRecord();
  w.unlock();
  EXPECT_EQ(visible(w, kEstoque), (std::vector<std::string>{"CAFE"}));
}

}  // namespace
}  // namespace store
