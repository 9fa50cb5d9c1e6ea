/*
 * Tests the button loop on a scripted terminal: keys and mouse events are queued first, then
 * PROCBUTTON runs and takes them. Its answer, the numbers the actions put in ran and the screen
 * are checked afterwards, while checks handed to whileWaiting see the screen in the middle of the
 * loop.
 */
#include "toolkit/buttons.h"

#include "core/cp850.h"
#include "testing/screen_fixture.h"

namespace toolkit {
namespace {

using namespace core::literals;
using terminal::kEnter;
using terminal::kEsc;
using terminal::kShiftTab;
using terminal::kTab;

class ButtonsTest : public testkit::ScreenTest {
 protected:
  ButtonsTest() { WIN(5, 5, 15, 70, {.title = "Botões"_cp}); }

  // Three buttons on row 10 at columns 10, 30, 50, each 18 wide, recording what ran.
  ButtonSet threeButtons(std::array<bool, 3> enabled = {true, true, true}, int escButton = 0) {
    ButtonSet set = NEWBUTTON();
    const char* captions[] = {"&Abrir", "&Gravar", "&Voltar"};
    // An escButton of 0 equals no i + 1, so by default no button answers Esc.
    for (int i = 0; i < 3; ++i)
      ADDBUTTON(set, 10, 10 + 20 * i, 18, captions[i],
                {.escape = escButton == i + 1, .action = [this, i] { ran.push_back(i + 1); }, .enabled = enabled[i]});
    return set;
  }

  // Holds the numbers of the buttons whose actions ran, in order; tests that loop over cases clear
  // it each time.
  std::vector<int> ran;
};

TEST_F(ButtonsTest, KeysMoveFocusAndPressButtons) {
  struct Case {
    const char* name;
    std::array<bool, 3> enabled;
    int first;
    // In the disabled case, Tab moves to 2, Enter is ignored there, Tab moves to 3 and Enter
    // presses it.
    std::vector<int> keys;
    int pressed;
  } cases[] = {
      {"enter on the first", {true, true, true}, 1, {kEnter}, 1},
      {"a disabled first button passes the focus on", {false, true, true}, 1, {kEnter}, 2},
      {"tab on the last wraps to the first", {true, true, true}, 3, {kTab, kEnter}, 1},
      {"shift-tab on the first wraps to the last", {true, true, true}, 1, {kShiftTab, kEnter}, 3},
      {"right and down step forward", {true, true, true}, 1, {terminal::kRight, terminal::kDown, kEnter}, 3},
      {"left and up step back", {true, true, true}, 3, {terminal::kLeft, terminal::kUp, kEnter}, 1},
      {"moves land on disabled buttons, where enter does nothing", {true, false, true}, 1,
       {kTab, kEnter, kTab, kEnter}, 3},
      {"hot keys ignore case", {true, true, true}, 1, {'v'}, 3},
      {"the hot key of a disabled button presses it", {true, false, true}, 1, {'G'}, 2},
  };
  for (const auto& c : cases) {
    ran.clear();
    ButtonSet set = threeButtons(c.enabled);
    for (int k : c.keys) term.key(k);
    EXPECT_EQ(PROCBUTTON(set, 2, c.first), c.pressed) << c.name;
    // Exactly one action ran, and it was that of the button answered.
    EXPECT_EQ(ran, std::vector<int>{c.pressed}) << c.name;
    // A key left over would mean that the loop ended too early.
    EXPECT_EQ(term.scriptLeft(), 0u) << c.name;
  }
}

TEST_F(ButtonsTest, EscPressesOnlyAnEnabledEscButton) {
  struct Case {
    const char* name;
    int escButton;
    std::array<bool, 3> enabled;
    int pressed;  // after Esc, then Enter on the first button
  } cases[] = {
      {"no Esc button: ignored", 0, {true, true, true}, 1},
      {"disabled Esc button: ignored", 3, {true, true, false}, 1},
      {"enabled Esc button: pressed", 3, {true, true, true}, 3},
  };
  for (const auto& c : cases) {
    ran.clear();
    ButtonSet set = threeButtons(c.enabled, c.escButton);
    term.key(kEsc);
    // Where Esc is ignored the loop is still waiting, and Enter on the first button ends it.
    if (c.pressed == 1) term.key(kEnter);
    EXPECT_EQ(PROCBUTTON(set, 2), c.pressed) << c.name;
  }
}

TEST_F(ButtonsTest, MouseMovesFocusOnPressAndPressesOnRelease) {
  ButtonSet set = threeButtons();
  // Press on the second, drag to the third, release there.
  term.press(10, 31);
  // The caption's 6 characters centred in 15 leave 4 blanks in front, so "[" falls on 30 + 4.
  whileWaiting([this] { EXPECT_EQ(text(10, 34, 8), "[ Gravar"); });
  term.drag(10, 52).release(10, 52);
  EXPECT_EQ(PROCBUTTON(set, 2), 3);
  // A release off every button does nothing.
  term.click(11, 31).click(10, 29).key(kEnter);
  // Row 11 has no button, and column 29 lies between the first, which ends at 27, and the second,
  // which starts at 30. Enter therefore finds the focus still on the first.
  EXPECT_EQ(PROCBUTTON(set, 2), 1);
}

TEST_F(ButtonsTest, FocusedButtonShowsBracketsAroundItsCentredCaption) {
  ButtonSet set = NEWBUTTON();
  ADDBUTTON(set, 10, 20, 18, "&Não"_cp, {.message = "Recusa"});
  whileWaiting([this] {
    EXPECT_EQ(text(10, 26, 7), "[ Não ]");
    EXPECT_EQ(attrAt(10, 26), attr("N/W"));
    EXPECT_EQ(attrAt(10, 32), attr("N/W"));
    EXPECT_EQ(attrAt(10, 28), attr("W+/W"));  // the hot key
    EXPECT_EQ(attrAt(10, 29), attr("N/W"));
    EXPECT_EQ(text(23, 39, 6), "Recusa");
    const auto& decorations = term.decorations(LASTWINDOW());
    ASSERT_FALSE(decorations.empty());
    EXPECT_EQ(decorations.back().kind, terminal::DecorationKind::RecessedBox);
    // The frame runs from 20 + 1 to 20 + 18 - 1.
    EXPECT_EQ(decorations.back().rect.left, 21);
    EXPECT_EQ(decorations.back().rect.right, 37);
  });
  term.key(kEnter);
  EXPECT_EQ(PROCBUTTON(set, 2), 1);
  // Back to normal: the brackets take the background colour and the raised frame is registered.
  EXPECT_EQ(attrAt(10, 26), attr("W/W"));
  // keyPending runs the repaint asked for here, so the check below sees the frame that outlives a
  // repaint.
  term.repaintAll();
  term.keyPending();
  ASSERT_FALSE(term.decorations(LASTWINDOW()).empty());
  EXPECT_EQ(term.decorations(LASTWINDOW()).back().kind, terminal::DecorationKind::RaisedBox);
}

TEST_F(ButtonsTest, AKeyTypedDuringThePressIsLost) {
  ButtonSet set = threeButtons();
  // 'a' is the hot key of "&Abrir"; the other two keys are already waiting when the pauses read.
  term.key('a').typeAhead('x').typeAhead('y');
  const double start = term.clock().monotonicSeconds();
  EXPECT_EQ(PROCBUTTON(set, 1), 1);
  EXPECT_EQ(term.readKey(), 0);  // 'x' fell in the first pause, 'y' in the second
  EXPECT_EQ(term.scriptLeft(), 0u);
  EXPECT_GE(term.clock().monotonicSeconds() - start, 0.5);
}

TEST_F(ButtonsTest, ActionRunsWhileTheButtonIsShownFocused) {
  ButtonSet set = NEWBUTTON();
  std::string seen;
  ADDBUTTON(set, 10, 10, 12, "Voltar", {.action = [&] { seen = text(10, 10, 12); }});
  EXPECT_EQ(set->front().caption, "&Voltar");
  EXPECT_EQ(set->front().hotKey, 'V');
  term.key('v');
  EXPECT_EQ(PROCBUTTON(set), 1);
  // Pressed, the bracket would stand one column further right, so this text tells the two looks
  // apart.
  EXPECT_EQ(seen, " [ Voltar ] ");
}

}  // namespace
}  // namespace toolkit
