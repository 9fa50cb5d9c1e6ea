/*
 * Checks the lock helpers from two sides: w is this station, and a second workspace or a child
 * process plays another one on the same goods table. Tests within one process use rlock, which
 * answers at once, to see whether a record is free. The waiting test needs a real second process,
 * because R_LOCK blocks its caller until the other side lets go.
 */
#include "store/locks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "core/cp850.h"
#include "engine/host_path.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/store_test_fixture.h"
#include "testing/station_process.h"

namespace store {
namespace {

using engine::OpenMode;
using engine::Workspace;

// Character fields come back padded with blanks, which are cut before comparing.
std::string name(const Workspace& w) { return std::string(core::trimRight(w.str("NOME"))); }

class LocksTest : public testing::ShopFolderTest {
 protected:
  // The records are written before DATAINIT opens the tables, and the goods area is selected last
  // because the helpers act on the current area.
  void SetUp() override {
    ShopFolderTest::SetUp();
    addRecords(kEstoque, {"ARROZ", "FEIJAO", "CAFE"});
    DATAINIT(w);
    w.select(kEstoque);
  }

  // Another station with the goods table open shared.
  static void openGoods(Workspace& other) {
    other.select(kEstoque);
    other.use(engine::hostPath(tableDef(kEstoque).path), OpenMode::Shared);
  }

  Workspace w;
};

TEST_F(LocksTest, RLockOnARecordAlreadyHeldAnswersAtOnceAndMovingGivesTheOldOneBack) {
  w.go(2);
  EXPECT_TRUE(R_LOCK(w));
  EXPECT_TRUE(w.isLocked());
  EXPECT_TRUE(R_LOCK(w));  // would wait forever if it did not see its own lock
  Workspace other;
  openGoods(other);
  other.go(2);
  // rlock must fail here rather than wait; R_LOCK in its place would hang, as the holder is this
  // same test.
  EXPECT_FALSE(other.rlock());
  w.go(3);
  R_LOCK(w);
  EXPECT_TRUE(other.rlock()) << "record 2 is released when the station locks record 3";
  other.go(3);
  EXPECT_FALSE(other.rlock());
}

TEST_F(LocksTest, ULockWritesTheChangeAndGivesTheLockBack) {
  w.go(1);
  R_LOCK(w);
  w.put("NOME", "ARROZ INTEGRAL");
  EXPECT_TRUE(U_LOCK(w));
  EXPECT_FALSE(w.isLocked());
  // U_LOCK re-reads with skip(0), which must leave the pointer on the same record.
  EXPECT_EQ(w.recno(), 1);
  Workspace other;
  openGoods(other);
  other.go(1);
  EXPECT_TRUE(other.rlock());
  EXPECT_EQ(name(other), "ARROZ INTEGRAL");
}

TEST_F(LocksTest, ULockWithoutALockOnlyRereadsTheRecord) {
  w.go(2);
  // Reads the old name first, so that w holds a copy the other station's change makes stale.
  EXPECT_EQ(name(w), "FEIJAO");
  Workspace other;
  openGoods(other);
  other.go(2);
  R_LOCK(other);
  other.put("NOME", "FEIJAO PRETO");
  U_LOCK(other);
  EXPECT_TRUE(U_LOCK(w));
  EXPECT_EQ(w.recno(), 2);
  EXPECT_EQ(name(w), "FEIJAO PRETO");
  EXPECT_EQ(testing::fileContents(kEstoque), (std::vector<std::string>{"ARROZ", "FEIJAO PRETO", "CAFE"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(LocksTest, NetDelDeletesUnderItsOwnLockAndTheRecordLeavesTheView) {
  w.go(2);
  NET_DEL(w);
  // w still stands on the deleted record; it drops out only when the view is walked again.
  EXPECT_TRUE(w.deleted());
  EXPECT_FALSE(w.isLocked());
  Workspace other;
  openGoods(other);
  other.go(2);
  EXPECT_TRUE(other.rlock());
  EXPECT_TRUE(other.deleted());
  std::vector<std::string> seen;
  for (w.goTop(); !w.eof(); w.skip()) seen.push_back(name(w));
  EXPECT_EQ(seen, (std::vector<std::string>{"ARROZ", "CAFE"}));
  // The record is flagged, not removed, so the count stays 3 while the view shows two.
  EXPECT_EQ(w.reccount(), 3);
}

TEST_F(LocksTest, NetDelOnAnEmptyViewDeletesNothing) {
  // A filter that lets nothing through puts w at the end position though the file has three
  // records; NET_DEL must not touch one of them.
  w.setFilter([] { return false; }, ".f.");
  w.goTop();
  ASSERT_TRUE(w.eof());
  NET_DEL(w);
  setRestingFilter(w);
  EXPECT_EQ(testing::fileContents(kEstoque), (std::vector<std::string>{"ARROZ", "FEIJAO", "CAFE"}));
  EXPECT_TRUE(errors.empty());
}

using testkit::Signal;
using testkit::Station;

// R_LOCK and NET_DEL on a record that another station (a child process) is editing wait until
// that station's U_LOCK: what the other station wrote before releasing is there once they
// return, and nothing of this station's is lost.
TEST_F(LocksTest, WaitsUntilTheOtherStationReleasesTheRecord) {
  struct Case {
    const char* what;
    std::function<void(Workspace&)> act;
    bool deleted;
  };
  const Case cases[] = {
      {"R_LOCK", [](Workspace& s) { R_LOCK(s); }, false},
      {"NET_DEL", [](Workspace& s) { NET_DEL(s); }, true},
  };
  long recno = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own record: 1 for R_LOCK, 2 for NET_DEL. Record 3 stays as it was.
    ++recno;
    Signal locked;
    Station other([&] {
      Workspace station;
      openGoods(station);
      station.go(recno);
      R_LOCK(station);
      // Posted only once the lock is held; otherwise this station could take the record first and
      // the test would prove nothing.
      locked.post();
      usleep(300 * 1000);  // long enough for a caller that does not wait to get ahead
      station.put("NOME", "EDITADO");
      U_LOCK(station);
      return 0;
    });
    locked.wait();
    w.go(recno);
    c.act(w);
    // The name was written after this station began to wait, so seeing it shows the record was
    // read again under the lock.
    EXPECT_EQ(name(w), "EDITADO");
    EXPECT_EQ(w.deleted(), c.deleted);
    // Gives back the lock the R_LOCK case still holds; after NET_DEL there is none, and this only
    // re-reads.
    U_LOCK(w);
    EXPECT_EQ(other.exitCode(), 0);
  }
  // The star marks a deleted record.
  EXPECT_EQ(testing::fileContents(kEstoque), (std::vector<std::string>{"EDITADO", "*EDITADO", "CAFE"}));
}

}  // namespace
}  // namespace store
