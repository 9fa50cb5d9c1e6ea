// The screen's side of a wait for another station's lock, driven as the engine drives it: the
// screen brought up to date before the wait, the wait box after about a second (a line on the
// loading screen), the screen as it was afterwards, and a hang-up during the wait ending the
// program through its normal exit with the signal's exit code.
#include "toolkit/lock_wait_notice.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "testing/screen_fixture.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"

namespace toolkit {
namespace {

using Kind = engine::LockWait::Kind;

class LockWaitNoticeTest : public testkit::ScreenTest {
 protected:
  LockWaitNoticeTest() {
    LOCKWAITSYS();
    observer = engine::lockWaitObserver();
    term.setHangUpHandler([this] { programExit(term.hangUpSignal() == 0 ? 0 : 128 + term.hangUpSignal()); });
  }
  ~LockWaitNoticeTest() override { engine::setLockWaitObserver(nullptr); }

  // The screen as it was last shown, not as composed now.
  std::string shown() const {
    std::string s;
    for (int r = 0; r < H(); ++r) s += term.shownRow(r) + "\n";
    return s;
  }
  static bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

  engine::LockWait wait{Kind::Record, "/loja/dados/saida.dbf", 7, 0};
  engine::LockWaitObserver* observer = nullptr;
};

TEST(LockWaitText, NamesWhatTheStationWaitsForAndTheTableAndRecord) {
  struct Case {
    engine::LockWait wait;
    std::string first, second;
  };
  const Case cases[] = {
      {{Kind::Record, "dados/saida.dbf", 7, 0}, "Aguardando registro em uso por outra estação...", "saida, registro 7"},
      {{Kind::Append, "/x/dados/estoque.dbf", 0, 0}, "Aguardando outra estação incluir registros...", "estoque"},
      {{Kind::Booking, "dados/lanc-12.jnl", 0, 0}, "Aguardando outra estação concluir um lançamento...", ""},
  };
  for (const Case& c : cases) {
    const auto lines = lockWaitText(c.wait);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(core::cp850ToUtf8(lines[0]), c.first);
    EXPECT_EQ(lines.size() > 1 ? lines[1] : "", c.second);
  }
}

// The routine opened its wait box right before the lock it waits for: the box is what shows,
// not the question answered before it; the notice comes after a second and goes with the wait.
TEST_F(LockWaitNoticeTest, TheScreenIsShownBeforeTheWaitAndTheWaitIsToldAfterASecond) {
  term.key(terminal::kEnter);
  EXPECT_EQ(MSGBOX2("Tem certeza ?"), 1);
  EnvRecord box = MSGBOX("Abatendo contas...");
  const std::string composedBefore = term.screenText();

  observer->begins(wait);
  EXPECT_TRUE(has(shown(), "Abatendo contas...")) << shown();
  EXPECT_FALSE(has(shown(), "Tem certeza ?"));
  wait.seconds = 0.6;
  observer->lasts(wait);
  EXPECT_FALSE(has(shown(), "Aguardando")) << "a short wait is not told";
  wait.seconds = 1.0;
  observer->lasts(wait);
  EXPECT_TRUE(has(shown(), "Aguardando registro em uso por outra estação...")) << shown();
  EXPECT_TRUE(has(shown(), "saida, registro 7"));
  const int windows = term.windowCount();
  wait.seconds = 1.6;
  observer->lasts(wait);
  EXPECT_EQ(term.windowCount(), windows) << "told once";
  observer->ends(wait);
  EXPECT_EQ(term.screenText(), composedBefore) << "the screen as the routine left it";
  EXPECT_FALSE(has(shown(), "Aguardando"));
  RSTENV(box);
}

TEST_F(LockWaitNoticeTest, OnTheLoadingScreenTheWaitIsOneLine) {
  kt().desktop = false;
  KTQOUT({core::Value("Carregando bancos de dados...")});
  observer->begins(wait);
  wait.seconds = 1.2;
  observer->lasts(wait);
  observer->ends(wait);
  EXPECT_TRUE(has(term.screenText(), "Aguardando registro em uso por outra estação... (saida, registro 7)"))
      << term.screenText();
  EXPECT_EQ(term.windowCount(), 1) << "no box over the loading screen";
}

// A termination request or a closed terminal while the station waits ends the program at the
// next look, with the exit code of the signal (0 when the terminal simply closed).
TEST_F(LockWaitNoticeTest, AHangUpDuringTheWaitEndsTheProgram) {
  for (int signal : {SIGTERM, SIGHUP, 0}) {
    int code = -1;
    try {
      observer->begins(wait);
      term.hangUp(signal);
      wait.seconds = 0.2;
      observer->lasts(wait);
    } catch (const testkit::ProgramEnded& e) {
      code = e.code;
    }
    EXPECT_EQ(code, signal == 0 ? 0 : 128 + signal) << "signal " << signal;
  }
}

}  // namespace
}  // namespace toolkit
