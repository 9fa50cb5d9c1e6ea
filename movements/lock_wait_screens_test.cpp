// Screens waiting for a record another station (a child process) holds: what the operator sees
// while the wait lasts, a termination request during it, and the start-up finishing a left
// booking whose record another station holds. The screen's observer of lock waits is installed
// as the program installs it; a spy around it notes the screen as shown at each moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/host_path.h"
#include "movements/booking.h"
#include "movements/note_test_fixture.h"
#include "movements/settling.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/journal.h"
#include "store/locks.h"
#include "testing/station_process.h"
#include "toolkit/lock_wait_notice.h"
#include "toolkit/windows.h"

namespace movements {
namespace {

using testkit::Signal;
using testkit::Station;
using namespace terminal;
using testing::num;
using testing::ymd;

// Passes every call on to the screen's observer and notes the screen as shown (presented) when
// the wait begins and once it has been told.
class Spy : public engine::LockWaitObserver {
 public:
  Spy(engine::LockWaitObserver& inner, const HeadlessTerminal& term) : inner_(inner), term_(term) {}
  void begins(const engine::LockWait& w) override {
    inner_.begins(w);
    atBegin = shown();
  }
  void lasts(const engine::LockWait& w) override {
    if (atLook) atLook(w);
    inner_.lasts(w);
    if (w.seconds >= toolkit::kTellLockWaitAfter && told.empty()) told = shown();
  }
  void ends(const engine::LockWait& w) override { inner_.ends(w); }

  std::string atBegin, told;
  std::function<void(const engine::LockWait&)> atLook;

 private:
  std::string shown() const {
    std::string s;
    for (int r = 0; r < toolkit::H(); ++r) s += term_.shownRow(r) + "\n";
    return s;
  }
  engine::LockWaitObserver& inner_;
  const HeadlessTerminal& term_;
};

class LockWaitScreensTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    testing::ShopTest::SetUp();
    toolkit::LOCKWAITSYS();
    spy.emplace(*engine::lockWaitObserver(), term);
    engine::setLockWaitObserver(&*spy);
    term.setHangUpHandler([this] { toolkit::programExit(term.hangUpSignal() == 0 ? 0 : 128 + term.hangUpSignal()); });
    line = add(store::kSaida, {{"TIPO", "NF"}, {"NUMERO", "00000123"}, {"VENCIMENTO", ymd(2027, 1, 10)},
                               {"CLIENTE", "MARIA SILVA"}, {"PAGA", "N"}, {"MERCADORIA", "CAFE TORRADO"},
                               {"MERCACOD", num(1)}, {"QTDE", num(3)}, {"BAIXA", true}});
  }
  void TearDown() override {
    engine::setLockWaitObserver(nullptr);
    testing::ShopTest::TearDown();
  }
  // Another station holds the record until told to go (or for `seconds`).
  Station holding(int area, long recno, Signal& held, Signal& release) {
    Station holder([&, area, recno] {
      engine::setRecordGuard(nullptr);  // it only holds the record
      engine::Workspace other;
      other.select(area);
      other.use(engine::hostPath(store::tableDef(area).path), engine::OpenMode::Shared);
      other.go(recno);
      if (!other.rlock()) return 1;
      held.post();
      release.wait();
      return 0;
    });
    held.wait();
    return holder;
  }
  // The settlement of MARIA's January lines, both confirmations answered.
  void settleMaria() {
    term.key(kCtrlY).keys("20122026").key(kEnter).keys("7").key(kEnter).keys("s");
    choose("MARIA");
    term.key(kCtrlY).keys("01012027").key(kEnter).key(kCtrlY).keys("31012027").key(kEnter);
    term.key(kF1).keys("s").keys("s");
  }
  static bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

  std::optional<Spy> spy;
  long line = 0;
};

// The settlement waits for a line a sales screen holds: its own wait box shows, not the question
// answered before it; after a second the notice names the table and the record; once the line
// is given back the settlement goes on and settles it.
TEST_F(LockWaitScreensTest, ASettlementWaitingForALineShowsItsWaitBoxAndWhatItWaitsFor) {
  Signal held, release;
  Station holder = holding(store::kSaida, line, held, release);
  spy->atLook = [&](const engine::LockWait& w) {
    if (w.seconds >= 1.3) release.post(), spy->atLook = nullptr;
  };
  settleMaria();
  term.checkpoint([this] { EXPECT_TRUE(onScreen("Contas abatidas ! ! !")); });
  term.key(kEnter).key(kEsc);
  ABATE_CONTA();
  EXPECT_EQ(holder.exitCode(), 0);
  EXPECT_TRUE(has(spy->atBegin, "Abatendo contas...")) << spy->atBegin;
  EXPECT_FALSE(has(spy->atBegin, "Tem certeza ?")) << "the answered question is not what shows";
  EXPECT_TRUE(has(spy->told, "Aguardando registro em uso por outra estação...")) << spy->told;
  EXPECT_TRUE(has(spy->told, "saida, registro " + std::to_string(line))) << spy->told;
  EXPECT_EQ(text(store::kSaida, line, "PAGA"), "S");
}

// A termination request while the settlement waits ends the program at once through its exit,
// with the signal's exit code; nothing was written and no lock is left.
TEST_F(LockWaitScreensTest, ATerminationRequestDuringTheWaitEndsTheProgram) {
  Signal held, release;
  Station holder = holding(store::kSaida, line, held, release);
  double endedAfter = -1;
  spy->atLook = [&](const engine::LockWait& w) {
    if (w.seconds < 1.2 || endedAfter >= 0) return;
    endedAfter = w.seconds;
    term.hangUp(SIGTERM);
  };
  settleMaria();
  int ended = -1;
  try {
    ABATE_CONTA();
  } catch (const testkit::ProgramEnded& e) {
    ended = e.code;
  }
  EXPECT_EQ(ended, 143);
  EXPECT_TRUE(has(spy->told, "Aguardando registro em uso por outra estação...")) << "told before it ended";
  release.post();
  EXPECT_EQ(holder.exitCode(), 0);
  EXPECT_EQ(text(store::kSaida, line, "PAGA"), "N") << "nothing written";
  Station check([&] {
    engine::Workspace other;
    other.use(engine::hostPath(store::tableDef(store::kSaida).path), engine::OpenMode::Shared);
    other.go(line);
    return other.rlock() ? 0 : 1;
  });
  EXPECT_EQ(check.exitCode(), 0) << "the waiting station holds no lock";
  while (term.windowCount() > 1) term.closeTopWindow();
}

// Start-up finds a booking a killed station left, whose goods another station holds: the loading
// screen says what it waits for, and once the goods are given back the booking is finished.
TEST_F(LockWaitScreensTest, StartUpWaitingToFinishALeftBookingSaysSoOnTheLoadingScreen) {
  const long sale = add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(2)}, {"PAGA", "S"}});
  Station killed([&] {
    store::setCommitStepHook([](const std::string& step) {
      if (step == "journal") _exit(9);
    });
    engine::Workspace w;
    for (int area : {store::kEstoque, store::kSaida}) {
      w.select(area);
      w.use(engine::hostPath(store::tableDef(area).path), engine::OpenMode::Shared);
    }
    w.select(store::kSaida);
    w.go(sale);
    bookSale(w, maria, cafe);
    return 0;
  });
  ASSERT_EQ(killed.exitCode(), 9);
  Signal held, release;
  Station holder = holding(store::kEstoque, cafe, held, release);
  spy->atLook = [&](const engine::LockWait& w) {
    if (w.seconds >= 1.3) release.post(), spy->atLook = nullptr;
  };
  toolkit::kt().desktop = false;  // the plain loading screen, before the desktop
  term.clear();
  term.setCursor(0, 0);
  engine::Workspace next;
  store::DATAINIT(next);
  EXPECT_EQ(holder.exitCode(), 0);
  EXPECT_TRUE(has(term.screenText(), "Aguardando registro em uso por outra estação... (estoque, registro " +
                                         std::to_string(cafe) + ")"))
      << term.screenText();
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 8);
  EXPECT_TRUE(field(store::kSaida, sale, "BAIXA").logical());
}

}  // namespace
}  // namespace movements
