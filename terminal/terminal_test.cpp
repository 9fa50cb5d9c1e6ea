/*
 * Drives the window model through HeadlessTerminal, which keeps the screen in memory and takes
 * scripted keys and mouse actions instead of a real console. A typical test changes the screen or
 * queues input, then compares composed cells, attributes, cursor or mouse state with exact values.
 * Repaints and queued input take effect when the program reads, so those tests call keyPending,
 * readKey, waitInput or flush before checking. The last test needs no terminal and checks the
 * mapping from letters to Alt key codes.
 */
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include "terminal/headless_terminal.h"
#include "terminal/keys.h"

namespace terminal {
namespace {

// GoogleTest builds a new fixture for each test, so windows, colours and queued input never carry
// over from one to the next.
class TerminalTest : public ::testing::Test {
 protected:
  // Valid cells are rows 0 to 24 and columns 0 to 84; the clipping, scrolling and invalid-corner
  // tests depend on these limits.
  TerminalTest() { t.setGridSize(25, 85); }
  HeadlessTerminal t;
};

TEST_F(TerminalTest, OutputGoesToTheTopmostCoveringWindowAndClosingUncoversTheLowerOne) {
  t.writeAt(5, 5, "main", 0x07);
  t.setColor("W/B");
  const int outer = t.openWindow("outer", Rect{3, 3, 10, 30});
  t.writeAt(5, 5, "outer", 0x1F);
  const int inner = t.openWindow("inner", Rect{4, 4, 6, 6});
  // The inner window ends at column 6, so these two letters hide "ou", while columns 7 to 9 still
  // show "ter" from outer.
  t.writeAt(5, 5, "IN", 0x70);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 2);
  EXPECT_EQ(t.text(5, 5, 5), "INter");  // the part outside the inner window stays in outer
  EXPECT_EQ(t.windowAt(5, 5), 2);
  EXPECT_EQ(t.windowAt(5, 20), 1);
  EXPECT_EQ(t.windowAt(0, 0), 0);

  // The inner text went to the inner window's own cells, so outer reappears whole, without being
  // written again.
  t.closeTopWindow();
  EXPECT_EQ(t.text(5, 5, 5), "outer");
  EXPECT_EQ(t.attrAt(5, 5), 0x1F);
  t.closeTopWindow();
  EXPECT_EQ(t.text(5, 5, 4), "main");
  EXPECT_EQ(t.windowCount(), 1);
}

TEST_F(TerminalTest, NewWindowIsBlankInTheCurrentColourAndKeepsItsCaption) {
  t.setColor("n/w*");
  t.setBlink(false);
  const int w = t.openWindow("Caixa", Rect{2, 2, 4, 9});
  EXPECT_EQ(t.windowCaption(w), "Caixa");
  // n is 0 in the low four bits; w is 7 and the star adds 8, giving F in the high four: 0xF0.
  EXPECT_EQ(t.cellAt(3, 5), (Cell{' ', 0xF0}));
  EXPECT_EQ(t.windowRect(w).right, 9);
}

TEST_F(TerminalTest, WindowLimitAndInvalidCornersAnswerZeroWithTheTerminalsMessage) {
  // The limit of 20 counts the main window, so 19 opens succeed and are numbered 1 to 19 in order.
  for (int i = 1; i < Terminal::kMaxWindows; ++i) ASSERT_EQ(t.openWindow("w", Rect{1, 1, 2, 2}), i);
  EXPECT_EQ(t.windowCount(), 20);
  EXPECT_EQ(t.openWindow("one too many", Rect{1, 1, 2, 2}), 0);
  EXPECT_EQ(t.windowCount(), 20);
  while (t.windowCount() > 1) t.closeTopWindow();
  // With the main window alone left, this close changes nothing but adds the second message
  // expected below.
  t.closeTopWindow();
  EXPECT_EQ(t.openWindow("w", Rect{20, 80, 25, 84}), 0);  // bottom row outside
  EXPECT_EQ(t.openWindow("w", Rect{-1, 0, 3, 3}), 0);
  EXPECT_EQ(t.windowCount(), 1);
  EXPECT_EQ(t.terminalErrors(),
            (std::vector<std::string>{"Too many Windows to open", "No more window to close",
                                      "Invalid (Row,Col)", "Invalid (Row,Col)"}));
}

TEST_F(TerminalTest, SavedRegionHoldsCharacterThenAttributePerCellAndRestores) {
  t.writeAt(1, 1, "abc", 0x1E);
  t.writeAt(2, 1, "def", 0x2F);
  const Rect r{1, 1, 2, 3};
  const std::string saved = t.saveRegion(r);
  // Two rows of three cells at two bytes each make 12 bytes, stored row by row, so the second row
  // starts at byte 6.
  ASSERT_EQ(saved.size(), 12u);
  // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the b
  // would become part of the escape.
  EXPECT_EQ(saved.substr(0, 4), std::string("a\x1E" "b\x1E"));
  EXPECT_EQ(saved.substr(6, 2), std::string("d\x2F"));
  t.clear();
  t.restoreRegion(r, saved);
  EXPECT_EQ(t.text(2, 1, 3), "def");
  EXPECT_EQ(t.attrAt(1, 3), 0x1E);
}

TEST_F(TerminalTest, WriteMovesTheCursorAndClipsAtTheEdge) {
  t.setCursor(3, 82);
  t.write("abcdef");
  EXPECT_EQ(t.text(3, 82, 3), "abc");
  // The cursor advances by the full length, 82 + 6 = 88, past the last column 84, although just
  // three characters were visible.
  EXPECT_EQ(t.cursorCol(), 88);
  EXPECT_EQ(t.cellAt(4, 0).ch, ' ');  // nothing wraps
}

TEST_F(TerminalTest, ScrollMovesLinesAndBlanksInTheCurrentColour) {
  for (int r = 0; r < 4; ++r) t.writeAt(r, 0, std::string(1, static_cast<char>('a' + r)), 0x07);
  t.setColor("W+/B");
  // Positive counts move text up and negative ones down. From "bcd ", a scroll by -2 pushes the
  // last two rows out and leaves "  bc".
  t.scroll(Rect{0, 0, 3, 0}, 1);
  EXPECT_EQ(t.text(0, 0, 1) + t.text(1, 0, 1) + t.text(2, 0, 1) + t.text(3, 0, 1), "bcd ");
  EXPECT_EQ(t.attrAt(3, 0), 0x1F);
  t.scroll(Rect{0, 0, 3, 0}, -2);
  EXPECT_EQ(t.text(0, 0, 1) + t.text(1, 0, 1) + t.text(2, 0, 1) + t.text(3, 0, 1), "  bc");
  t.scroll(Rect{0, 0, 3, 0}, 0);
  EXPECT_EQ(t.text(2, 0, 1), " ");
}

TEST_F(TerminalTest, NewLineScrollsThePlainScreenAtTheBottom) {
  // This write leaves the cursor on the bottom row, which is why newLine has to scroll instead of
  // moving down.
  t.writeAt(24, 0, "last", 0x07);
  t.newLine();
  EXPECT_EQ(t.cursorRow(), 24);
  EXPECT_EQ(t.text(23, 0, 4), "last");
}

TEST_F(TerminalTest, DispBoxFrames) {
  // The nine letters show the clockwise order: a, c, e and g are corners, b, d, f and h the sides
  // between them, and X the fill.
  struct Case {
    std::string frame;
    std::string top, middle, bottom;
  } cases[] = {
      {"1", "┌──┐", "│zz│", "└──┘"},
      {"2", "╔══╗", "║zz║", "╚══╝"},
      {"abcdefghX", "abbc", "hXXd", "gffe"},
  };
  for (const auto& c : cases) {
    t.clear();
    // Written afresh for each frame, to show whether the box keeps or overwrites what is inside
    // it.
    t.writeAt(1, 1, "zz", 0x07);
    t.dispBox(Rect{0, 0, 2, 3}, c.frame, 0x1F);
    EXPECT_EQ(t.text(0, 0, 4), c.top) << c.frame;
    EXPECT_EQ(t.text(1, 0, 4), c.middle) << c.frame;  // only a ninth character fills
    EXPECT_EQ(t.text(2, 0, 4), c.bottom) << c.frame;
  }
  EXPECT_EQ(t.attrAt(0, 0), 0x1F);
}

// "*" is the background's high bit whatever the blink switch; the switch decides how it shows
// (a bright background, or blinking text), so text written while blinking is on blinks.
TEST_F(TerminalTest, ColourSettingAnswersThePreviousOneAndStarIsTheBlinkBit) {
  EXPECT_EQ(t.setColor("n/w*,n/g"), "");
  EXPECT_EQ(t.setColor("w+/b"), "n/w*,n/g");
  t.setColor("n/w*,n/g");
  t.setBlink(false);
  // The standard entry is the first in the list, n/w*; taking the second, n/g, would give 0x20.
  EXPECT_EQ(t.attr(), 0xF0);
  EXPECT_EQ(t.attrOf("W+/BG"), 0x3F);
  t.setBlink(true);
  EXPECT_EQ(t.attr(), 0xF0);
  EXPECT_EQ(t.attrOf("W+/BG"), 0x3F);
  t.setColor("");
  EXPECT_EQ(t.attr(), 0x07);
}

TEST_F(TerminalTest, DecorationsAreDroppedAtRepaintAndTheHandlerRedrawsThem) {
  std::vector<int> repainted;
  t.setRepaintHandler([&](int w) {
    repainted.push_back(w);
    if (w == 1) t.drawFieldBox(1, 3, 4, 10);
  });
  // Queued beforehand so that the read below, which waits for ever, has a key to return.
  t.key('x');
  const int w = t.openWindow("form", Rect{2, 2, 8, 40});
  t.drawRecessedBox(w, Rect{3, 3, 3, 9});  // drawn directly, never registered
  t.readKey(Wait::Forever);
  EXPECT_EQ(repainted, (std::vector<int>{0, 1}));
  ASSERT_EQ(t.decorations(w).size(), 1u);
  EXPECT_EQ(t.decorations(w)[0].kind, DecorationKind::FieldBox);
  // The right edge is inclusive: column 4 plus width 10, less 1.
  EXPECT_EQ(t.decorations(w)[0].rect.right, 13);

  // Closing a window above repaints the ones it covered, not those elsewhere.
  repainted.clear();
  t.openWindow("over", Rect{5, 5, 6, 6});
  t.openWindow("apart", Rect{20, 60, 21, 70});
  // Closes "apart", which covered the main window alone; the next close uncovers both form and
  // main. Window 0 is thus uncovered twice yet repainted once, and the two closed windows get no
  // call.
  t.closeTopWindow();
  t.closeTopWindow();
  t.keyPending();
  EXPECT_EQ(repainted, (std::vector<int>{0, 1}));
  repainted.clear();
  t.repaintAll();
  t.keyPending();
  EXPECT_EQ(repainted, (std::vector<int>{0, 1}));
}

// A flush shows the screen as it is now, so a window opened or uncovered since the last read has
// its decorations drawn again before it is shown, as a read would.
TEST_F(TerminalTest, FlushRunsPendingRepaintsBeforeShowing) {
  std::vector<int> repainted;
  t.setRepaintHandler([&](int w) { repainted.push_back(w); });
  // Uses up the main window's first repaint, so that the list checked below holds just the new
  // window.
  t.keyPending();
  repainted.clear();
  const int presents = t.presentCount();
  t.openWindow("aguarde", Rect{8, 23, 14, 66});
  t.flush();
  EXPECT_EQ(repainted, (std::vector<int>{1}));
  EXPECT_EQ(t.presentCount(), presents + 1);
}

TEST_F(TerminalTest, KeyBufferLastKeyAndStuffing) {
  t.typeAhead('a').typeAhead('b');
  EXPECT_TRUE(t.keyPending());
  EXPECT_EQ(t.readKey(), 'a');
  EXPECT_EQ(t.lastKey(), 'a');
  t.stuffKeyboard({kEnter, kEsc});  // the typed-ahead 'b' is dropped
  EXPECT_EQ(t.readKey(), kEnter);
  EXPECT_EQ(t.readKey(), kEsc);
  EXPECT_EQ(t.readKey(), 0);
  // The read that found no key left the last key as it was.
  EXPECT_EQ(t.lastKey(), kEsc);
  t.setLastKey(kF2);
  EXPECT_EQ(t.lastKey(), kF2);
}

TEST_F(TerminalTest, WaitInputSeparatesPressDragAndRelease) {
  t.setMouseMoveReporting(true);
  t.press(5, 5).drag(5, 5).drag(5, 6).drag(5, 7).release(5, 7).press(9, 9, 2).release(9, 9);
  std::vector<MouseState> seen;
  // Seven scripted actions give six states, because the wait that meets the drag onto the same
  // cell goes on to the next one.
  while (t.scriptLeft() > 0) {
    ASSERT_TRUE(t.waitInput(Wait::Forever));
    seen.push_back(t.mouse());
  }
  const std::vector<MouseState> expected = {
      {true, false, 5, 5}, {true, false, 5, 6}, {true, false, 5, 7}, {false, false, 5, 7},
      {false, true, 9, 9}, {false, false, 9, 9}};  // the drag onto the same cell changes nothing
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].left, expected[i].left) << i;
    EXPECT_EQ(seen[i].right, expected[i].right) << i;
    EXPECT_EQ(seen[i].col, expected[i].col) << i;
  }
}

TEST_F(TerminalTest, KeysArriveBeforeQueuedMouseActionsAndNonWaitingReadsLeaveThemQueued) {
  t.typeAhead(kF1);
  t.press(2, 2);
  EXPECT_TRUE(t.waitInput(Wait::Forever));
  EXPECT_EQ(t.readKey(), kF1);
  // The press is still queued: the first wait stopped at the key, and a read without a Wait does
  // not apply mouse actions.
  EXPECT_FALSE(t.mouse().left);
  EXPECT_TRUE(t.waitInput(Wait::Forever));
  EXPECT_TRUE(t.mouse().left);
}

TEST_F(TerminalTest, PointerMovesWithoutButtonsOnlyWhenMoveReportingIsOn) {
  t.drag(3, 3);
  EXPECT_FALSE(t.waitInput(Wait::upTo(1.0)));
  EXPECT_EQ(t.mouse().row, 0);
  // The earlier move was discarded, not held back, so the next wait reports row 4 and never row 3.
  t.setMouseMoveReporting(true);
  t.drag(4, 4);
  EXPECT_TRUE(t.waitInput(Wait::upTo(1.0)));
  EXPECT_EQ(t.mouse().row, 4);
}

TEST(AltKeyTest, LettersMapToTheirRowCodes) {
  // Takes letters from all three keyboard rows in both cases; characters without a code, such as a
  // digit or a space, must answer 0.
  struct Case { char letter; int code; } cases[] = {
      {'q', kAltQ}, {'P', kAltP}, {'a', kAltA}, {'l', kAltL}, {'z', kAltZ}, {'C', kAltC},
      {'m', kAltM}, {'1', 0}, {' ', 0}};
  for (const auto& c : cases) EXPECT_EQ(altKey(c.letter), c.code) << c.letter;
  EXPECT_EQ(kAltC, 302);
}

}  // namespace
}  // namespace terminal
