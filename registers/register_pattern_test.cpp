#include "registers/register_pattern.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "engine/byte_locks.h"
#include "store/locks.h"
#include "testing/failing_steps.h"
#include "testing/shop_fixture.h"
#include "testing/station_process.h"
#include "toolkit/get_field.h"

namespace registers {
namespace {

using testkit::num;
using testkit::ShopTest;

TEST(ZeroFilled, WritesTheNumericValueWithLeadingZeros) {
  struct Case { const char* text; std::size_t width; const char* expected; };
  const Case cases[] = {
      {"123     ", 8, "00000123"},
      {"     123", 8, "00000123"},
      {"        ", 8, "00000000"},
      {"12345678", 8, "12345678"},
      {"00000042", 8, "00000042"},
      {"12 34   ", 8, "00000012"},  // the value stops at the first non-digit
  };
  for (const Case& c : cases) EXPECT_EQ(zeroFilled(c.text, c.width), c.expected) << '"' << c.text << '"';
}

TEST(Poezero, ReplacesTheNoteNumberByItsZeroFilledValueAndAccepts) {
  for (const char* typed : {"123     ", "        "}) {
    core::Value numero(typed);
    toolkit::GetField field(4, 10, toolkit::Binding::ofValue(numero, "TNUMERO"), "99999999");
    EXPECT_TRUE(POEZERO(field));
    EXPECT_EQ(numero.str(), typed[0] == '1' ? "00000123" : "00000000");
  }
}

class NextCode : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    for (int i = 1; i <= 10; ++i) addGoods("ITEM " + std::to_string(i));
    engine::db().select(store::kEstoque);
  }
  void erase(long recno) {
    engine::db().go(recno);
    store::NET_DEL();
  }
  void compact() {
    auto& w = engine::db();
    w.close();
    w.use(store::tableDef(store::kEstoque).path, engine::OpenMode::Exclusive);
    w.pack();
    w.close();
    w.use(store::tableDef(store::kEstoque).path, engine::OpenMode::Shared);
    store::setRestingFilter();
  }
};

TEST_F(NextCode, IsTheRecordCountPlusOneWithoutGaps) {
  EXPECT_EQ(NCODIGO(), 11);
  EXPECT_TRUE(engine::db().eof());  // the scan ran to the end
}

TEST_F(NextCode, SkipsCodesThatSurvivedACompaction) {
  erase(3);
  EXPECT_EQ(NCODIGO(), 11);  // deleted records still count until compacted
  compact();
  ASSERT_EQ(engine::db().reccount(), 9);
  EXPECT_EQ(NCODIGO(), 11);  // 10 is taken by the last item
  erase(9);                  // the item coded 10
  EXPECT_EQ(NCODIGO(), 10);  // a code held only by a deleted record is given again
}

TEST_F(NextCode, IgnoresTheSearchFilter) {
  engine::db().setFilter([] { return false; }, "nothing");
  EXPECT_EQ(NCODIGO(), 11);
  store::setRestingFilter();
}

TEST_F(NextCode, AppendWithCodeWritesTheCodeOnTheNewRecord) {
  long code = 0;
  ASSERT_TRUE(appendWithCode(code));
  EXPECT_EQ(code, 11);
  EXPECT_EQ(engine::db().recno(), 11);
  EXPECT_EQ(engine::db().num("CODIGO"), 11);
  EXPECT_FALSE(engine::db().isLocked());
}

// An append lock the system cannot give (a share without a lock manager) is told through the
// error handler before anything is added: answered Default, no record and no code; answered
// Retry, the record is added with its code.
TEST_F(NextCode, AnAppendLockTheSystemRefusesIsToldBeforeAnythingIsAdded) {
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "Retry" : "Default");
    std::vector<engine::ErrorInfo> told;
    engine::setErrorHook([&](const engine::ErrorInfo& e) {
      told.push_back(e);
      return retry ? engine::ErrorAnswer::Retry : engine::ErrorAnswer::Default;
    });
    int refused = 0;
    engine::faults::ScopedFaults noLocks([&](const engine::faults::Step& step) {
      const bool appendLock = step.op == engine::faults::Op::Lock && step.at == engine::locks::kAppendByte &&
                              engine::testing::stepFile(step).ends_with("estoque.dbf");
      if (!appendLock || (retry && refused == 1)) return engine::faults::Answer{};
      ++refused;
      return engine::faults::Answer{engine::faults::Fault::Fail, ENOLCK};
    });
    long code = 0;
    EXPECT_EQ(appendWithCode(code), retry);
    engine::setErrorHook({});
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0].genCode, engine::kGenAppendLock);
    EXPECT_EQ(told[0].osCode, ENOLCK);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(engine::db().reccount(), retry ? 11 : 10);
    if (retry) {
      EXPECT_EQ(engine::db().num("CODIGO"), 11);
    }
  }
}

// Two stations adding to the same register at once: each child process opens the shop as its
// own station and appends coded records as fast as it can; no code is given twice.
TEST_F(NextCode, TwoStationsAddingAtOnceNeverShareACode) {
  engine::db().closeAll();
  constexpr int kEach = 40;
  std::vector<testkit::Station> stations;
  for (int station = 0; station < 2; ++station) {
    stations.emplace_back([&] {
      engine::Workspace& w = engine::db();
      w.select(store::kEstoque);
      w.use(store::tableDef(store::kEstoque).path, engine::OpenMode::Shared);  // not DATAINIT: no compaction race
      store::setRestingFilter(w);
      long code = 0;
      int ok = 0;
      for (int i = 0; i < kEach; ++i) ok += appendWithCode(code) ? 1 : 0;
      w.closeAll();
      return ok == kEach ? 0 : 1;
    });
  }
  for (auto& station : stations) EXPECT_EQ(station.exitCode(), 0);
  // Read as the stations left it: the new records hold nothing but their code, which a start-up
  // alone with the table removes as new-record forms that never finished.
  engine::db().select(store::kEstoque);
  engine::db().use(store::tableDef(store::kEstoque).path, engine::OpenMode::Shared);
  std::set<long> codes;
  for (const auto& row : rows(store::kEstoque)) codes.insert(static_cast<long>(row.fields.at("CODIGO").num()));
  EXPECT_EQ(codes.size(), 10u + 2 * kEach);
  EXPECT_EQ(*codes.rbegin(), 10 + 2 * kEach);
}

}  // namespace
}  // namespace registers
