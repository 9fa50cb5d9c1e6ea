// Several stations as separate processes on one folder: sharing conflicts, blocking record
// locks, concurrent appends and freshness of what other stations release.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "core/cp850.h"
#include "engine/engine_fixture.h"
#include "testing/station_process.h"

namespace engine::testing {
namespace {

using testkit::Station;
using testkit::Signal;

// Each test shares one table between this process and child processes. A child reports only
// through its exit code, 0 for success, so checks inside a child are return values and the
// expectations stay in the parent.
class StationsTest : public EngineTest {
 protected:
  core::testing::TempFolder::Storage storage() const override { return core::testing::TempFolder::Storage::Memory; }
};

TEST_F(StationsTest, ExclusiveOpenFailsWhileAnotherStationHasTheTable) {
  const std::string p = makeGoods("t.dbf", {"A"});
  Workspace ws;
  ws.use(p, OpenMode::Shared);
  // ws stays open until the test ends, so the shared hold is there during the child's attempt. The
  // child wants both signs of a conflict: no table in the area and the network error set.
  Station child([&] {
    Workspace other;
    other.use(p, OpenMode::Exclusive);
    return !other.used() && networkError() ? 0 : 1;
  });
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(StationsTest, SharedOpenFailsWhileAnotherStationHoldsItExclusively) {
  const std::string p = makeGoods("t.dbf", {"A"});
  Signal opened, done;
  Station child([&] {
    Workspace other;
    other.use(p, OpenMode::Exclusive);
    opened.post();
    done.wait();
    return other.used() ? 0 : 1;
  });
  // Without this wait the parent could open the table first, and the child's exclusive open would
  // be the one refused.
  opened.wait();
  Workspace ws;
  ws.use(p, OpenMode::Shared);
  EXPECT_FALSE(ws.used());
  EXPECT_TRUE(networkError());
  EXPECT_TRUE(errors.empty()) << "a sharing conflict shows nothing";
  done.post();
  // The exit code is collected before the second open because the child gives up its exclusive
  // hold only when its Workspace goes.
  EXPECT_EQ(child.exitCode(), 0);
  ws.use(p, OpenMode::Shared);
  EXPECT_TRUE(ws.used()) << "the table opens once the other station has gone";
}

TEST_F(StationsTest, BlockingLocksSerialiseIncrements) {
  const std::string p = makeGoods("t.dbf", {"A"});
  constexpr int kStations = 4, kRounds = 1000;
  std::vector<Station> children;
  for (int s = 0; s < kStations; ++s)
    children.emplace_back([&] {
      Workspace ws;
      ws.use(p, OpenMode::Shared);
      for (int i = 0; i < kRounds; ++i) {
        ws.go(1);
        // waitLock() reads the record again once the lock is held, so the sum below starts from
        // the last station's figure and not from what go(1) read before waiting.
        if (!ws.waitLock()) return 2;
        ws.put("QTDE", core::Value::number(ws.num("QTDE") + 1, 5, 0));
        ws.skip(0);  // U_LOCK: write, re-read, release
        ws.unlock();
      }
      return 0;
    });
  for (Station& c : children) EXPECT_EQ(c.exitCode(), 0);
  Workspace ws;
  ws.use(p, OpenMode::Shared);
  // QTDE starts at 1, so four stations of 1000 rounds give 4001; a lower figure means one
  // increment overwrote another.
  EXPECT_EQ(ws.num("QTDE"), 1 + kStations * kRounds);
}

TEST_F(StationsTest, ConcurrentAppendsLoseNoRecord) {
  const std::string p = makeGoods("t.dbf", {});
  constexpr int kPerStation = 400;
  auto appender = [&](char tag) {
    return Station([&, tag] {
      Workspace ws;
      ws.use(p, OpenMode::Shared);
      for (int i = 0; i < kPerStation; ++i) {
        ws.append();
        // append() gives up after about a second without the append lock; code 3 tells that apart
        // from a lost record.
        if (networkError()) return 3;
        ws.put("NOME", std::string(1, tag) + std::to_string(i));
        ws.skip(0);
        ws.unlock();
      }
      return 0;
    });
  };
  Station a = appender('A'), b = appender('B');
  EXPECT_EQ(a.exitCode(), 0);
  EXPECT_EQ(b.exitCode(), 0);
  Workspace ws;
  ws.use(p, OpenMode::Shared);
  EXPECT_EQ(ws.reccount(), 2 * kPerStation);
  std::set<std::string> names;
  for (; !ws.eof(); ws.skip()) names.insert(std::string(core::trimRight(ws.str("NOME"))));
  // The count of 800 alone would not show a record overwritten by the other station's; 800
  // different names do, since the set folds duplicates.
  EXPECT_EQ(names.size(), 2u * kPerStation);
  EXPECT_EQ(names.count("A399") + names.count("B0"), 2u);
}

TEST_F(StationsTest, AppendBlockedByAnotherStationSetsTheNetworkError) {
  const std::string p = makeGoods("t.dbf", {"A"});
  Signal holding, done;
  Station child([&] {
    Workspace other;
    other.use(p, OpenMode::Shared);
    other.lockAppend();
    holding.post();
    done.wait();
    // lockAppend() marked the lock as held in this area, so append() goes straight to writing and
    // keeps the lock afterwards.
    other.append();  // the holder appends at once
    return networkError() ? 1 : 0;
  });
  holding.wait();
  Workspace ws;
  ws.use(p, OpenMode::Shared);
  // Retries for about a second before giving up, while the child sits on the lock until done is
  // posted.
  ws.append();
  EXPECT_TRUE(networkError());
  EXPECT_EQ(ws.reccount(), 1);
  EXPECT_EQ(ws.recno(), 1) << "nothing added, the pointer stays";
  EXPECT_TRUE(errors.empty());
  done.post();
  EXPECT_EQ(child.exitCode(), 0);
  // On a shared table reccount() reads the count again, so the child's record shows without moving
  // the pointer.
  EXPECT_EQ(ws.reccount(), 2);
}

TEST_F(StationsTest, ReleasedChangesAndAppendsReachTheOtherStation) {
  const std::string p = makeGoods("t.dbf", {"A", "B", "C"});
  Workspace ws;
  ws.use(p, OpenMode::Shared);
  ws.go(2);
  Signal changed, appended;
  Station child([&] {
    Workspace other;
    other.use(p, OpenMode::Shared);
    other.go(2);
    other.rlock();
    other.put("NOME", "CHANGED");
    other.skip(0);
    other.unlock();
    changed.post();
    other.append();
    other.put("NOME", "D");
    other.skip(0);
    other.unlock();
    appended.post();
    return 0;
  });
  changed.wait();
  // go(2) copied the record into this station's own buffer, so the other station's write stays
  // unseen until something reads the file again.
  EXPECT_EQ(ws.str("NOME"), "B         ");
  ws.skip(0);
  EXPECT_EQ(ws.str("NOME"), "CHANGED   ") << "skip(0) reads the record again";
  appended.wait();
  EXPECT_EQ(child.exitCode(), 0);
  std::string seen;
  // From record 2 the scan gives C at 3; record 4 lies past the count known so far, which makes
  // the scan refresh it and find D.
  for (ws.skip(); !ws.eof(); ws.skip()) seen += ws.str("NOME")[0];
  EXPECT_EQ(seen, "CD") << "the scan reaching the end sees the appended record";
  EXPECT_EQ(ws.reccount(), 4);
}

}  // namespace
}  // namespace engine::testing
