// Waits for another station's lock (a child process holding it): told to the observer before
// the station blocks and at every look while it lasts, ended by the observer, and spent asleep
// in the kernel rather than polling.
#include "engine/lock_wait.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "engine/engine_fixture.h"
#include "testing/station_process.h"

namespace engine::testing {
namespace {

using testkit::Station;
using testkit::Signal;

// Every call the observer receives, and an end of the wait at a given look.
class Recorder : public LockWaitObserver {
 public:
  struct Ended : std::runtime_error {
    Ended() : std::runtime_error("the observer ended the wait") {}
  };
  void begins(const LockWait& w) override { calls.push_back({'b', w}); }
  void lasts(const LockWait& w) override {
    calls.push_back({'l', w});
    if (endAtLook > 0 && looks() == endAtLook) throw Ended();
  }
  void ends(const LockWait& w) override { calls.push_back({'e', w}); }

  int looks() const {
    int n = 0;
    for (const auto& c : calls) n += c.kind == 'l';
    return n;
  }

  struct Call {
    char kind;
    LockWait wait;
  };
  std::vector<Call> calls;
  int endAtLook = 0;
};

class LockWaitTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    table = makeGoods("t.dbf", {"A", "B"});
    setLockWaitObserver(&recorder);
  }
  void TearDown() override {
    setLockWaitObserver(nullptr);
    EngineTest::TearDown();
  }
  core::testing::TempFolder::Storage storage() const override { return core::testing::TempFolder::Storage::Memory; }

  // Another station holds record 2 for `seconds` and then gives it back.
  Station holdRecordTwo(double seconds) {
    Station holder([this, seconds] {
      Workspace other;
      other.use(table, OpenMode::Shared);
      other.go(2);
      if (!other.rlock()) return 1;
      held.post();
      usleep(static_cast<useconds_t>(seconds * 1e6));
      other.unlock();
      return 0;
    });
    held.wait();
    return holder;
  }

  static double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }

  std::string table;
  Recorder recorder;
  Signal held;
};

TEST_F(LockWaitTest, AWaitIsToldBeforeItBlocksAndAtEveryLookUntilGranted) {
  Station holder = holdRecordTwo(1.3);
  Workspace ws;
  ws.use(table, OpenMode::Shared);
  ws.go(2);
  const double cpuBefore = processorSeconds();
  ASSERT_TRUE(ws.waitLock());
  const double cpu = processorSeconds() - cpuBefore;
  EXPECT_EQ(holder.exitCode(), 0);
  EXPECT_TRUE(ws.isLocked());

  ASSERT_GE(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls.front().kind, 'b');
  EXPECT_EQ(recorder.calls.back().kind, 'e');
  for (const auto& c : recorder.calls) {
    EXPECT_EQ(c.wait.kind, LockWait::Kind::Record);
    EXPECT_EQ(c.wait.file, table);
    EXPECT_EQ(c.wait.record, 2);
  }
  // Looks about five times a second for the 1.3 s the record was held, in growing time.
  EXPECT_GE(recorder.looks(), 3);
  EXPECT_LE(recorder.looks(), 12);
  double last = -1;
  for (const auto& c : recorder.calls) {
    if (c.kind != 'l') continue;
    EXPECT_GT(c.wait.seconds, last);
    last = c.wait.seconds;
  }
  EXPECT_GE(recorder.calls.back().wait.seconds, 1.0) << "the wait lasted as long as the other station held it";
  EXPECT_LT(cpu, 0.25) << "a wait sleeps in the kernel between looks";
}

TEST_F(LockWaitTest, ALockGrantedAtOnceIsNotTold) {
  Workspace ws;
  ws.use(table, OpenMode::Shared);
  ws.go(2);
  ASSERT_TRUE(ws.waitLock());
  EXPECT_TRUE(recorder.calls.empty());
}

// The observer ends the program in the middle of a wait (here: a throw, as the tests' exit
// does): the station holds no lock, and the looks stop with the wait.
TEST_F(LockWaitTest, AnObserverEndsTheWaitAndTheLooksStopWithIt) {
  recorder.endAtLook = 2;
  Station holder = holdRecordTwo(1.5);
  Workspace ws;
  ws.use(table, OpenMode::Shared);
  ws.go(2);
  EXPECT_THROW(ws.waitLock(), Recorder::Ended);
  EXPECT_FALSE(ws.isLocked());
  // No look interrupts a sleep once the wait is over.
  timespec half{0, 500 * 1000 * 1000}, left{};
  EXPECT_EQ(nanosleep(&half, &left), 0) << "interrupted with " << left.tv_nsec << " ns left";
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&blocked, SIGRTMIN + 3)) << "the signal mask is as it was";
  EXPECT_EQ(holder.exitCode(), 0);
}

TEST_F(LockWaitTest, AnAppendLockHeldByAnotherStationIsToldAsSuch) {
  Signal done;
  Station holder([&] {
    Workspace other;
    other.use(table, OpenMode::Shared);
    other.lockAppend();
    held.post();
    usleep(400 * 1000);
    other.unlockAppend();
    return 0;
  });
  held.wait();
  Workspace ws;
  ws.use(table, OpenMode::Shared);
  ws.lockAppend();
  EXPECT_EQ(holder.exitCode(), 0);
  ASSERT_FALSE(recorder.calls.empty());
  EXPECT_EQ(recorder.calls.front().wait.kind, LockWait::Kind::Append);
  EXPECT_EQ(recorder.calls.back().kind, 'e');
}

}  // namespace
}  // namespace engine::testing
