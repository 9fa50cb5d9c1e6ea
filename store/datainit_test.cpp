#include "store/datainit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/cp850.h"
#include "engine/host_path.h"
#include "store/catalogue.h"
#include "store/reorganization_scratch.h"
#include "store/store_test_fixture.h"
#include "testing/failing_steps.h"
#include "testing/station_process.h"

namespace store {
namespace {

namespace fs = std::filesystem;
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

// The file of the table that each area's path names now: a rewrite puts a new one there.
ino_t fileOf(int area) {
  struct stat st {};
  EXPECT_EQ(::stat(engine::hostPath(tableDef(area).path).c_str(), &st), 0);
  return st.st_ino;
}

std::map<int, ino_t> filesOfEveryTable() {
  std::map<int, ino_t> files;
  for (const TableDef& t : catalogue()) files[t.area] = fileOf(t.area);
  return files;
}

std::string bytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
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

  // The table emptied, then given one record with these values.
  void replaceWithOneRecord(int area, const std::vector<std::pair<const char*, core::Value>>& values) {
    Workspace ws;
    ws.use(engine::hostPath(tableDef(area).path), OpenMode::Exclusive);
    ASSERT_TRUE(ws.used());
    ws.zap();
    ws.append([&] {
      for (const auto& [name, value] : values) ws.put(name, value);
    });
    ws.close();
  }

  void startAndClose() {
    Workspace w;
    DATAINIT(w);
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
  testkit::Signal ready;
  testkit::Station compacting([&] {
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

// A start-up rewrites only the tables that hold something to remove; a start-up after it finds
// nothing and rewrites none.
TEST_F(DatainitTest, OnlyTablesWithSomethingToRemoveAreRewritten) {
  const std::map<int, ino_t> before = filesOfEveryTable();
  std::map<int, std::string> bytesBefore;
  for (const TableDef& t : catalogue()) bytesBefore[t.area] = bytesOf(engine::hostPath(t.path));
  startAndClose();
  const std::map<int, ino_t> after = filesOfEveryTable();
  for (const TableDef& t : catalogue()) {
    SCOPED_TRACE(t.alias);
    const bool holdsSomethingToRemove = t.area == kEstoque || t.area == kCliente || t.area == kOrc;
    EXPECT_EQ(after.at(t.area) != before.at(t.area), holdsSomethingToRemove);
    if (!holdsSomethingToRemove && t.area != kConfig) {  // config gets its blank record
      EXPECT_EQ(bytesOf(engine::hostPath(t.path)), bytesBefore[t.area]);
    }
  }
  startAndClose();
  EXPECT_EQ(filesOfEveryTable(), after);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(notices.empty());
}

// On a full disk (or a folder that takes no new file) a start-up with nothing to remove asks
// nothing; a table with a record to remove still says why it could not be compacted.
TEST_F(DatainitTest, AFullDiskSaysNothingWhenNothingNeedsRemoving) {
  startAndClose();
  {
    engine::testing::FailingSteps full(engine::faults::Op::Create, ENOSPC);
    startAndClose();
    EXPECT_EQ(full.failed(), 0);
    EXPECT_TRUE(errors.empty());
    addRecords(kUnidade, {"*KG"});
    startAndClose();
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].osCode, ENOSPC);
  EXPECT_EQ(fileContents(kUnidade), std::vector<std::string>{"*KG"});
}

// Whatever an unfinished append left after the records the header counts goes at the first
// start-up alone with the table; whole records dropped so are noted in error.log with the
// table's name and their number, without a question.
TEST_F(DatainitTest, WhatLiesBeyondTheHeaderCountGoesAndWholeRecordsDroppedAreNoted) {
  struct Case {
    const char* what;
    std::function<void(std::string& file)> damage;  // of a goods file of 5 records
    bool rewritten;
    std::vector<std::string> after;
    const char* noted;  // the notice's words, "" for none
  };
  const std::vector<std::string> five = {"A", "B", "C", "D", "E"};
  auto setCount = [](std::string& file, char count) { file[4] = count; };
  const Case cases[] = {
      {"intact", [](std::string&) {}, false, five, ""},
      {"no end marker", [](std::string& f) { f.pop_back(); }, false, five, ""},
      {"two whole records beyond the count", [&](std::string& f) { setCount(f, 3); }, true, {"A", "B", "C"},
       "2 registros além do total do cabeçalho descartados"},
      {"one whole record beyond the count", [&](std::string& f) { setCount(f, 4); }, true, {"A", "B", "C", "D"},
       "1 registro além do total do cabeçalho descartado"},
      {"half a record after the last", [](std::string& f) { f.pop_back(); f += std::string(20, 'x'); }, true, five, ""},
      {"a count above the records", [&](std::string& f) { setCount(f, 9); }, true, five, ""},
  };
  const std::string goods = engine::hostPath(tableDef(kEstoque).path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Workspace ws;
      ws.use(goods, OpenMode::Exclusive);
      ws.zap();
    }
    addRecords(kEstoque, five);
    std::string file = bytesOf(goods);
    c.damage(file);
    writeBytes(goods, file);
    const ino_t before = fileOf(kEstoque);
    notices.clear();
    startAndClose();
    EXPECT_EQ(fileOf(kEstoque) != before, c.rewritten);
    EXPECT_EQ(fileContents(kEstoque), c.after);
    if (*c.noted) {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(core::cp850ToUtf8(notices[0].description).find(c.noted), std::string::npos) << notices[0].description;
      EXPECT_EQ(notices[0].fileName, goods);
    } else {
      EXPECT_TRUE(notices.empty());
    }
  }
  // With another station running nothing is dropped, and nothing is noted.
  {
    Workspace ws;
    ws.use(goods, OpenMode::Exclusive);
    ws.zap();
  }
  addRecords(kEstoque, five);
  std::string file = bytesOf(goods);
  file[4] = 3;
  writeBytes(goods, file);
  auto other = otherStationWithAllTables();
  notices.clear();
  startAndClose();
  EXPECT_EQ(bytesOf(goods), file);
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(errors.empty());
}

// A register record holding nothing but its code (a station killed with its new-record form
// open, or between a raw-grid append and its value) is removed where nobody can be filling it:
// at a start-up alone with the table. A record anybody wrote a value into stays.
TEST_F(DatainitTest, RecordsHoldingNothingButTheirCodeGoAtAStartUpAlone) {
  using core::Value;
  struct Case {
    const char* what;
    int area;
    std::vector<std::pair<const char*, Value>> values;
    bool removed;
  };
  const Case cases[] = {
      {"goods with a code only", kEstoque, {{"CODIGO", Value::number(7)}}, true},
      {"blank goods", kEstoque, {}, true},
      {"goods with a quantity", kEstoque, {{"CODIGO", Value::number(7)}, {"QTDE", Value::number(0)}}, false},
      {"goods with a name", kEstoque, {{"CODIGO", Value::number(7)}, {"NOME", Value("ARROZ")}}, false},
      {"goods with a type only", kEstoque, {{"TIPO", Value("T")}}, false},
      {"client with a code only", kCliente, {{"CODIGO", Value::number(3)}}, true},
      {"supplier with a code only", kFornec, {{"CODIGO", Value::number(3)}}, true},
      {"employee with a code only", kFuncion, {{"CODIGO", Value::number(3)}}, true},
      {"blank sale line", kSaida, {}, false},
      {"blank unit", kUnidade, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    replaceWithOneRecord(c.area, c.values);
    startAndClose();
    EXPECT_EQ(fileContents(c.area).size(), c.removed ? 0u : 1u);
  }
  replaceWithOneRecord(kEstoque, {{"CODIGO", Value::number(7)}});
  auto other = otherStationWithAllTables();
  startAndClose();
  EXPECT_EQ(fileContents(kEstoque).size(), 1u) << "another station may be filling it";
  EXPECT_TRUE(errors.empty());
}

// What a re-organisation killed midway left in the shop folder goes at the next start-up alone
// with the goods table; a scratch file whose writer still runs stays, and so does everything
// while another station has the goods open.
TEST_F(DatainitTest, LeftoversOfAKilledReorganisationGo) {
  const std::string goods = engine::hostPath(tableDef(kEstoque).path);
  const std::string deadSort = std::string(kReorganizationScratch) + ".~999999999-0";
  const std::string runningSort = std::string(kReorganizationScratch) + ".~" + std::to_string(getpid()) + "-0";
  const std::string deadCopy = goods + ".~999999999-copy";
  for (const std::string& f : {std::string(kReorganizationScratch), deadSort, runningSort, deadCopy})
    writeBytes(f, "a copy of the goods");
  {
    auto other = otherStationWithAllTables();
    startAndClose();
    EXPECT_TRUE(fs::exists(kReorganizationScratch)) << "another station has the goods open";
  }
  startAndClose();
  EXPECT_FALSE(fs::exists(kReorganizationScratch));
  EXPECT_FALSE(fs::exists(deadSort));
  EXPECT_FALSE(fs::exists(deadCopy));
  EXPECT_TRUE(fs::exists(runningSort)) << "its writer still runs";
  EXPECT_EQ(fileContents(kEstoque), (std::vector<std::string>{"ARROZ", "CAFE"}));
}

}  // namespace
}  // namespace store
