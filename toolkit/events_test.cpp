/*
 * Checks the event wait, the handler table and the exit sequence against a headless terminal fed
 * with scripted keys and mouse moves. Each test queues its input on term first, then calls the
 * toolkit and compares what comes back. Program exits surface as a thrown testkit::ProgramEnded,
 * so the tests can look at the state left behind.
 */
#include "toolkit/events.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "testing/screen_fixture.h"
#include "toolkit/data_hooks.h"
#include "toolkit/screen.h"

namespace toolkit {
namespace {

using EventsTest = testkit::ScreenTest;
using namespace core::literals;
using terminal::kEnter;
using terminal::kEsc;
using terminal::kF10;

// Suits only scripts whose last step yields an event; otherwise the final WAITSTATE would start
// with nothing left to report.
std::vector<Event> waitEvents(terminal::HeadlessTerminal& term) {
  std::vector<Event> events;
  while (term.scriptLeft() > 0) events.push_back(WAITSTATE());
  return events;
}

// The first drag stays on the pressed cell (5,5) and must yield nothing, so six scripted steps
// give five events.
TEST_F(EventsTest, MouseButtonsBecomePressDragAndReleaseEvents) {
  for (int button : {1, 2}) {
    term.press(5, 5, button).drag(5, 5).drag(5, 6).drag(6, 6).drag(6, 7).release(6, 7);
    const std::vector<Event> expected = {{Event::Press, 0, 5, 5},
                                         {Event::Drag, 0, 5, 6},
                                         {Event::Drag, 0, 6, 6},
                                         {Event::Drag, 0, 6, 7},
                                         {Event::Release, 0, 6, 7}};
    std::vector<Event> got;
    for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(WAITSTATE());
    EXPECT_EQ(got, expected) << "button " << button;
  }
}

// The held state outlives the key event: after 'x' comes the release, not a second press.
TEST_F(EventsTest, AClickIsOnePressAndOneReleaseAndAKeyDuringAHoldComesBetween) {
  term.click(3, 4).press(7, 7).key('x').release(7, 7);
  const std::vector<Event> expected = {{Event::Press, 0, 3, 4},
                                       {Event::Release, 0, 3, 4},
                                       {Event::Press, 0, 7, 7},
                                       {Event::Key, 'x', 0, 0},
                                       {Event::Release, 0, 7, 7}};
  EXPECT_EQ(waitEvents(term), expected);
}

// The ROUTINE mark supplies the name and line the handler receives; the variable name is empty
// because the key was taken by the wait and not by a field.
TEST_F(EventsTest, HandlerKeysRunInsideTheWaitAndNeverReachTheLoop) {
  ROUTINE("SAIDAS");
  std::vector<std::string> calls;
  setKeyHandler(kF10, [&](const std::string& routine, int line, const std::string& var) {
    calls.push_back(routine + (line > 0 ? ":line" : ":none") + "[" + var + "]");
  });
  term.key(kF10).key('a');
  EXPECT_EQ(WAITSTATE(), (Event{Event::Key, 'a', 0, 0}));
  EXPECT_EQ(calls, (std::vector<std::string>{"SAIDAS:line[]"}));
  EXPECT_EQ(term.lastKey(), 'a');

  removeKeyHandler(kF10);
  EXPECT_EQ(getKeyHandler(kF10), nullptr);
  term.key(kF10);
  EXPECT_EQ(WAITSTATE().key, kF10);
}

// Passes only because runHandler calls a copy; the binding is erased while the handler is still
// executing.
TEST_F(EventsTest, AHandlerMayUnbindItselfWhileItRuns) {
  int runs = 0;
  setKeyHandler(terminal::kAltC, [&](const std::string&, int, const std::string&) {
    ++runs;
    removeKeyHandler(terminal::kAltC);
  });
  term.key(terminal::kAltC).key(terminal::kAltC);
  EXPECT_EQ(WAITSTATE().key, terminal::kAltC);  // the second one has no handler any more
  EXPECT_EQ(runs, 1);
}

// Without a wait the answer is 0 at once; with one, the terminal's clock must move by exactly the
// time asked.
TEST_F(EventsTest, NinkeyWaitsOnTheClock) {
  EXPECT_EQ(NINKEY(), 0);
  const double start = term.clock().monotonicSeconds();
  EXPECT_EQ(NINKEY(Wait::upTo(0.2)), 0);
  EXPECT_DOUBLE_EQ(term.clock().monotonicSeconds() - start, 0.2);
  term.key('k');
  EXPECT_EQ(NINKEY(Wait::Forever), 'k');
}

TEST_F(EventsTest, KtexitDeclinedLeavesColourAndCursorAsTheyWere) {
  // Esc answers through the box's escButton, 'n' by its letter; both give something other than 1
  // and so decline.
  for (int answer : {int{kEsc}, int{'n'}}) {
    SETCOLOR("GR+/B");
    SETCURSOR(2);
    SETPOS(7, 9);
    whileWaiting([this] { EXPECT_EQ(term.windowCaption(term.topWindow()), "Saída"_cp); });
    term.key(answer);
    KTEXIT();
    EXPECT_EQ(SETCOLOR(), "GR+/B");
    EXPECT_EQ(SETCURSOR(), 2);
    EXPECT_EQ(ROW(), 7);
    EXPECT_EQ(COL(), 9);
    EXPECT_EQ(term.windowCount(), 1);
  }
}

TEST_F(EventsTest, KtexitConfirmedClosesTheTablesAndEndsWithCodeZero) {
  int closed = 0;
  // The count stays at 1 because the throwing exit replaces the default one, which would close the
  // tables again.
  setDataHooks({[&closed] { ++closed; }, {}});
  term.key('S');
  try {
    KTEXIT();
    ADD_FAILURE() << "KTEXIT returned";
  } catch (const testkit::ProgramEnded& e) {
    EXPECT_EQ(e.code, 0);
  }
  // The hook captures the local counter by reference, so it must be removed before the test
  // returns.
  setDataHooks({});
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(term.blink());
  EXPECT_FALSE(term.pointerShown());
  EXPECT_EQ(SETCOLOR(), "");
}

// No key is scripted, so the end has to come without a question being asked.
TEST_F(EventsTest, QexitWithoutConfirmationEndsAtOnce) {
  try {
    QEXIT(ExitQuestion::AlreadyAnswered);
    ADD_FAILURE() << "QEXIT returned";
  } catch (const testkit::ProgramEnded& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
}  // namespace toolkit
