// The engine's answers when the file system fails a read or refuses a lock: a read error goes to
// the error hook with its errno and is read again at Retry; a lock another station holds is a
// silent refusal (false, or the network error); a lock the system cannot give is told.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "core/cp850.h"
#include "engine/byte_locks.h"
#include "engine/engine_fixture.h"
#include "testing/failing_steps.h"

namespace engine::testing {
namespace {

constexpr off_t kAnyByte = -1;

struct Case {
  const char* what;
  faults::Op op;
  off_t byte;    // a lock step's byte, or kAnyByte
  int err;
  int failures;  // how many of the matching steps fail (the first ones)
  int retries;   // how many failures the hook answers Retry
  std::function<void(Workspace&)> before;  // run before the fault is in place
  std::function<bool(Workspace&)> run;     // the operation; answers what the program did
  bool done;
  std::optional<int> told;  // the generic code of the one failure told, or nothing told
  bool networkError = false;
};

class ReadAndLockFaultsTest : public EngineTest {
 protected:
  // Fails the first `c.failures` steps of the case's kind on "t.dbf".
  void inject(const Case& c) {
    auto failed = std::make_shared<int>(0);
    faults::inject([c, failed](const faults::Step& step) {
      if (step.op != c.op || !stepFile(step).ends_with("/t.dbf")) return faults::Answer{};
      if ((c.byte != kAnyByte && step.at != c.byte) || *failed == c.failures) return faults::Answer{};
      ++*failed;
      return faults::Answer{faults::Fault::Fail, c.err};
    });
  }
};

void use(Workspace& ws, const std::string& file) {
  ws.use(file, OpenMode::Shared);
  ASSERT_TRUE(ws.used());
}

std::string name(const Workspace& ws) { return std::string(core::trim(ws.str("NOME"))); }

TEST_F(ReadAndLockFaultsTest, FailedReadsAreToldAndRefusedLocksAnsweredAsTheProgramSeesThem) {
  const std::string file = makeGoods("t.dbf", {"CARLOS", "ANA", "BETO"});
  const auto opened = [file](Workspace& ws) { use(ws, file); };
  const auto onFirst = [file](Workspace& ws) {
    use(ws, file);
    ws.goTop();
  };
  const auto locate = [](Workspace& ws) {
    ws.locate([&] { return name(ws) == "BETO"; });
    return ws.found() && ws.recno() == 3;
  };
  using faults::Op;
  const Case cases[] = {
      // A header that cannot be read is a read error, not a damaged table.
      {"a table's header unread: the open is refused", Op::Read, kAnyByte, EIO, 1, 0, {},
       [file](Workspace& ws) { ws.use(file, OpenMode::Shared); return ws.used(); }, false, kGenRead},
      {"a table's header unread, read again", Op::Read, kAnyByte, EIO, 1, 1, {},
       [file](Workspace& ws) { ws.use(file, OpenMode::Shared); return ws.used() && ws.reccount() == 3; }, true, kGenRead},
      {"a locate's reads fail once, read again", Op::Read, kAnyByte, EIO, 1, 1, opened, locate, true, kGenRead},
      {"a locate's every read fails: nothing found", Op::Read, kAnyByte, EIO, 1000, 0, opened, locate, false, kGenRead},
      {"a record read after its lock fails, read again", Op::Read, kAnyByte, EIO, 1, 1, onFirst,
       [](Workspace& ws) { return ws.rlock() && name(ws) == "CARLOS"; }, true, kGenRead},
      {"a record another station holds: rlock refuses, nothing told", Op::Lock, locks::recordByte(1), EAGAIN, 1, 0,
       onFirst, [](Workspace& ws) { return ws.rlock(); }, false, std::nullopt},
      {"record locks the system cannot give: waitLock tells, and locks at the retry", Op::Lock, locks::recordByte(1),
       ENOLCK, 1, 1, onFirst, [](Workspace& ws) { return ws.waitLock() && ws.isLocked(); }, true, kGenRead},
      {"record locks the system cannot give: waitLock gives up at Default", Op::Lock, locks::recordByte(1), ENOLCK,
       1000, 0, onFirst, [](Workspace& ws) { return ws.waitLock() || ws.isLocked(); }, false, kGenRead},
      {"an append lock another station keeps: no record added, the network error set", Op::Lock, locks::kAppendByte,
       EAGAIN, 1000, 0, opened, [](Workspace& ws) { ws.append(); return ws.reccount() == 4; }, false, std::nullopt,
       true},
      {"an append lock the system cannot give: told, held at the retry", Op::Lock, locks::kAppendByte, ENOLCK, 1, 1,
       opened,
       [](Workspace& ws) {
         ws.lockAppend();
         ws.append([&] { ws.put("NOME", "DORA"); });
         ws.unlockAppend();
         return ws.reccount() == 4 && name(ws) == "DORA";
       },
       true, kGenAppendLock},
      {"an open marker another station holds exclusively: a sharing conflict, nothing told", Op::Lock,
       locks::kOpenMarker, EAGAIN, 1, 0, {},
       [file](Workspace& ws) { ws.use(file, OpenMode::Shared); return ws.used(); }, false, std::nullopt, true},
      {"an open marker the system cannot give: told, opened at the retry", Op::Lock, locks::kOpenMarker, ENOLCK, 1, 1,
       {}, [file](Workspace& ws) { ws.use(file, OpenMode::Shared); return ws.used(); }, true, kGenOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    setNetworkError(false);
    Workspace ws;
    if (c.before) c.before(ws);
    retries = c.retries;
    inject(c);
    const bool done = c.run(ws);
    faults::inject({});
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(networkError(), c.networkError);
    if (!c.told) {
      EXPECT_TRUE(errors.empty()) << errors.front().description;
      continue;
    }
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().genCode, *c.told) << errors.front().description;
    EXPECT_EQ(errors.front().osCode, c.err);
    EXPECT_EQ(errors.front().fileName, file);
    EXPECT_TRUE(errors.front().canRetry);
    if (c.done) {
      EXPECT_EQ(errors.size(), 1u) << "told once, then done";
    }
  }
}

}  // namespace
}  // namespace engine::testing
