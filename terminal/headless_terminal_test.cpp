/*
 * Drives the in-memory terminal as a program would: each test queues script items, reads them back
 * with readKey or waitInput, then checks the keys, the virtual time that passed or the cells
 * written. The clock moves only by waiting, so elapsed times are exact and no test sleeps. A
 * script with nothing left makes an unlimited wait throw, which keeps a wrong expectation from
 * hanging the run.
 */
#include "terminal/headless_terminal.h"

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "terminal/keys.h"

namespace terminal {
namespace {

using namespace core::literals;

TEST(HeadlessTerminalTest, WaitingWithNoTimeLimitOnAnExhaustedScriptThrowsWithTheScreen) {
  HeadlessTerminal t;
  t.writeAt(0, 0, "Confirma ?", 0x07);
  t.key('S');
  EXPECT_EQ(t.readKey(Wait::Forever), 'S');
  EXPECT_EQ(t.readKey(), 0);  // a read that does not wait simply finds nothing
  try {
    t.readKey(Wait::Forever);
    FAIL() << "no exception";
  } catch (const ScriptExhausted& e) {
    const std::string what = e.what();
    // The message must name the kind of wait and carry the screen text, so a failing test shows
    // where the program stood.
    EXPECT_NE(what.find("a key (read with no time limit)"), std::string::npos) << what;
    EXPECT_NE(what.find("Confirma ?"), std::string::npos) << what;
  }
  EXPECT_THROW(t.waitInput(Wait::Forever), ScriptExhausted);
}

TEST(HeadlessTerminalTest, AProgramWaitingInALoopAfterTheScriptRanOutIsStopped) {
  HeadlessTerminal t;
  t.key('S');
  EXPECT_TRUE(t.waitInput(Wait::upTo(1.0)));
  EXPECT_EQ(t.readKey(), 'S');
  long waits = 0;
  try {
    // The loop has no exit of its own; only the exception ends it.
    for (;;) {
      t.waitInput(Wait::upTo(0.0));  // a poll: the virtual clock does not even move
      ++waits;
    }
  } catch (const ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("exhausted"), std::string::npos);
  }
  EXPECT_GT(waits, 1000) << "a few timed waits after the script are the program's own business";
}

TEST(HeadlessTerminalTest, TimedWaitsAdvanceVirtualTimeWithoutSleeping) {
  HeadlessTerminal t;
  const double start = t.clock().monotonicSeconds();
  EXPECT_EQ(t.readKey(Wait::upTo(20.0)), 0);  // the twenty-second help wait, in no time
  EXPECT_DOUBLE_EQ(t.clock().monotonicSeconds() - start, 20.0);
  EXPECT_FALSE(t.waitInput(Wait::upTo(0.3)));
  EXPECT_DOUBLE_EQ(t.clock().monotonicSeconds() - start, 20.3);
  EXPECT_EQ(&core::clock(), &t.clock());
}

TEST(HeadlessTerminalTest, AShortPauseLeavesTheNextKeyButSwallowsATypedAheadOne) {
  HeadlessTerminal t;
  t.key(kEnter).key('x');
  EXPECT_EQ(t.readKey(Wait::Forever), kEnter);
  // Enter is taken at 0.5 s, so 'x' is due at 1.0 s and a wait ending at 0.6 s misses it.
  EXPECT_EQ(t.readKey(Wait::upTo(0.1)), 0);  // the 0.1 s button press: 'x' is still being thought of
  EXPECT_EQ(t.readKey(Wait::Forever), 'x');

  t.key(kEnter).typeAhead('y').key('z');
  EXPECT_EQ(t.readKey(Wait::Forever), kEnter);
  EXPECT_EQ(t.readKey(Wait::upTo(0.1)), 'y');  // typed during the pause: taken by it
  EXPECT_EQ(t.readKey(Wait::Forever), 'z');
}

TEST(HeadlessTerminalTest, ScriptedItemsComeAThinkTimeApart) {
  HeadlessTerminal t;
  t.keys("ab");
  const double start = t.clock().monotonicSeconds();
  EXPECT_EQ(t.readKey(Wait::upTo(0.2)), 0);
  // The first wait ends at 0.2 s and 'a' is due at 0.5 s, so this one returns after 0.3 s of its
  // 0.4 s.
  EXPECT_EQ(t.readKey(Wait::upTo(0.4)), 'a');
  EXPECT_DOUBLE_EQ(t.clock().monotonicSeconds() - start, HeadlessTerminal::kThinkTime);
  EXPECT_FALSE(t.keyPending());
  // waitInput reports the key without taking it; the readKey below still finds 'b'.
  EXPECT_TRUE(t.waitInput(Wait::Forever));
  EXPECT_EQ(t.readKey(), 'b');
}

TEST(HeadlessTerminalTest, CheckpointRunsWhenTheProgramReachesItWaitingForInput) {
  HeadlessTerminal t;
  std::string seen;
  // The checkpoint sits between '2' and Esc, so it runs in the read that follows the writing of
  // "12" and sees both characters on the screen.
  t.keys("12").checkpoint([&] { seen = t.text(3, 0, 2); }).key(kEsc);
  std::string typed;
  for (int k = t.readKey(Wait::Forever); k != kEsc; k = t.readKey(Wait::Forever)) {
    typed.push_back(static_cast<char>(k));
    t.writeAt(3, 0, typed, 0x07);
  }
  EXPECT_EQ(seen, "12");
  EXPECT_EQ(t.scriptLeft(), 0u);
}

TEST(HeadlessTerminalTest, KeysAreTypedAsCodePage850BytesAndTheDumpIsUtf8) {
  HeadlessTerminal t;
  t.keys("Saída"_cp);
  std::string got;
  // Five reads suffice because the literal holds one byte per character in the code page.
  for (int i = 0; i < 5; ++i) got.push_back(static_cast<char>(t.readKey(Wait::Forever)));
  EXPECT_EQ(got, std::string("Saída"_cp));
  t.writeAt(1, 0, got + "\x10\x1E\xC4\xDA", 0x07);
  EXPECT_EQ(t.text(1, 0, 9), "Saída►▲─┌");
  EXPECT_EQ(t.dump().size(), 25u);
  // Six bytes cover five characters here, since the accented letter takes two bytes in UTF-8.
  EXPECT_EQ(t.row(1).substr(0, 6), "Saída");
}

TEST(HeadlessTerminalTest, InstallsItsOwnClockOnlyWhenNoManualClockIsInstalled) {
  core::ManualClock mine;
  core::setClock(&mine);
  {
    // The inner scope destroys the terminal before the clock is looked at again; a clock it found
    // installed must survive it.
    HeadlessTerminal t;
    EXPECT_EQ(&t.clock(), &mine);
  }
  EXPECT_EQ(&core::clock(), &mine);
  core::setClock(nullptr);
  {
    HeadlessTerminal t;
    EXPECT_NE(&t.clock(), &mine);
  }
  // The terminal's own clock has to be uninstalled with it, or core::clock() would refer to a
  // destroyed object.
  EXPECT_EQ(dynamic_cast<core::ManualClock*>(&core::clock()), nullptr);
}

}  // namespace
}  // namespace terminal
