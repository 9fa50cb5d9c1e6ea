/*
 * Drives the window calls against the fixture's terminal and reads back cells, colours, captions
 * and decorations. The main window is number 0, the first one opened is 1, and a closed window's
 * number is given out again, which several tests use to look for leftovers. Registered decorations
 * are drawn when the terminal repaints, so the tests call keyPending() to let that happen before
 * they inspect them.
 */
#include "toolkit/windows.h"

#include <functional>

#include "testing/screen_fixture.h"
#include "toolkit/screen.h"

namespace toolkit {
namespace {

using terminal::DecorationKind;
using WindowsTest = testkit::ScreenTest;

TEST_F(WindowsTest, WinOpensBrightWhiteAndRstenvPutsColourAndCursorBack) {
  SETCOLOR("GR+/B");
  SETCURSOR(1);
  SETPOS(3, 4);
  const EnvRecord env = WIN(5, 5, 10, 30, {.title = "Movimentos de mercadorias"});

  EXPECT_EQ(SETCOLOR(), "GR+/B");
  EXPECT_EQ(attrAt(7, 10), attr("w*/w*"));
  EXPECT_EQ(term.windowCaption(env.window), "Movimentos de mercadorias");
  EXPECT_EQ(env.window, 1);
  EXPECT_EQ(LASTWINDOW(), 1);
  // The record covers one row more below and two columns more to the right.
  EXPECT_EQ((std::array{env.top, env.left, env.bottom, env.right}), (std::array{5, 5, 11, 32}));
  // Rows 5 to 11 and columns 5 to 32 make 7 x 28 cells, saved with two bytes each.
  EXPECT_EQ(env.saved.size(), 7u * 28u * 2u);

  // Colour, cursor shape and position are all changed, so that the checks after RSTENV cannot pass
  // by chance.
  SETCOLOR("W/R");
  SETCURSOR(0);
  SETPOS(8, 8);
  RSTENV(env);
  // The one window left is the main one, which counts too.
  EXPECT_EQ(term.windowCount(), 1);
  EXPECT_EQ(SETCOLOR(), "GR+/B");
  EXPECT_EQ(SETCURSOR(), 1);
  EXPECT_EQ(ROW(), 3);
  EXPECT_EQ(COL(), 4);
}

TEST_F(WindowsTest, KeepColourFillsTheWindowWithTheCallersColour) {
  const struct {
    const char* name;
    std::function<EnvRecord()> open;
    const char* fill;
  } cases[] = {
      {"WIN", [] { return WIN(5, 5, 10, 30); }, "w*/w*"},
      {"WIN keeping", [] { return WIN(5, 5, 10, 30, {.keepColor = true}); }, "W/B"},
      {"NBOX", [] { return NBOX(5, 5, 10, 30); }, "w*/w*"},
      {"NBOX keeping", [] { return NBOX(5, 5, 10, 30, {.title = "caixa", .keepColor = true}); }, "W/B"},
  };
  for (const auto& c : cases) {
    // Set anew for each case; "W/B" differs from the bright white fill, so the cell checked below
    // tells the two behaviours apart.
    SETCOLOR("W/B");
    const EnvRecord env = c.open();
    EXPECT_EQ(attrAt(6, 6), attr(c.fill)) << c.name;
    EXPECT_EQ(SETCOLOR(), "W/B") << c.name;
    // Closed again so that the next case opens over the main window alone.
    RSTENV(env);
  }
}

TEST_F(WindowsTest, RstenvAlwaysClosesTheTopmostWindow) {
  const EnvRecord outer = WIN(3, 3, 15, 60, {.title = "fora"});
  const EnvRecord inner = WIN(5, 5, 10, 30, {.title = "dentro"});
  ASSERT_EQ(inner.window, 2);
  RSTENV(outer);  // the wrong order still closes the topmost one
  EXPECT_EQ(term.topWindow(), 1);
  EXPECT_EQ(term.windowCaption(1), "fora");
  // Closes window 1, the outer one, although the record names window 2: a number other than 0 just
  // means that there is a window to close.
  RSTENV(inner);
  EXPECT_EQ(term.topWindow(), 0);
}

TEST_F(WindowsTest, RefusedWindowGivesARecordThatClosesNothing) {
  WIN(3, 3, 15, 60, {.title = "fora"});
  // Reaches row 30 and column 90, past the 25 x 85 grid, so the terminal refuses it and reports
  // one error.
  const EnvRecord bad = WIN(20, 70, 30, 90, {.title = "fora da tela"});
  EXPECT_EQ(bad.window, 0);
  EXPECT_EQ(term.terminalErrors().size(), 1u);
  // Window number 0 in the record keeps RSTENV from closing the window "fora", which is still
  // open.
  RSTENV(bad);
  EXPECT_EQ(term.topWindow(), 1);
}

TEST_F(WindowsTest, RegisteredFramesReappearAfterRepaintAndDieWithTheirWindow) {
  const EnvRecord first = WIN(5, 5, 10, 30);
  ADDOBJ(LASTWINDOW(), [this](int w) { term.drawRaisedBox(w, {6, 6, 6, 12}); });
  ADDOBJ(LASTWINDOW(), [this](int w) { term.drawFieldBox(w, 8, 6, 10); });
  term.drawRecessedBox(1, {9, 6, 9, 12});  // drawn directly: gone at the next repaint
  // Lets the pending repaint run. It rebuilds the decorations from the list, so the two registered
  // ones remain, in the order of registration.
  term.keyPending();
  ASSERT_EQ(term.decorations(1).size(), 2u);
  EXPECT_EQ(term.decorations(1)[0].kind, DecorationKind::RaisedBox);
  EXPECT_EQ(term.decorations(1)[1].kind, DecorationKind::FieldBox);

  term.repaintAll();
  term.keyPending();
  // Still two and not four: a repaint replaces the decorations instead of adding to them.
  EXPECT_EQ(term.decorations(1).size(), 2u);

  RSTENV(first);
  WIN(6, 6, 9, 20);  // takes number 1 again
  term.keyPending();
  // Opening the window emptied the list of number 1, so nothing of the first window comes back.
  EXPECT_TRUE(term.decorations(1).empty());
}

TEST_F(WindowsTest, ARaisedFrameIsRegisteredOncePerWindowAndRectangle) {
  const EnvRecord env = WIN(5, 5, 10, 30);
  for (int i = 0; i < 3; ++i) addRaisedFrame(LASTWINDOW(), {6, 6, 6, 12});
  addRaisedFrame(LASTWINDOW(), {7, 6, 7, 12});
  // Three equal rectangles count once and the one a row lower counts as new, which makes two
  // actions.
  EXPECT_EQ(kt().repaint[1].size(), 2u);
  RSTENV(env);
  WIN(5, 5, 10, 30);  // the same number again: its frames start afresh
  // The same rectangle as before the window closed. It is registered again because opening the
  // window also cleared the remembered frames, not just the actions.
  addRaisedFrame(LASTWINDOW(), {6, 6, 6, 12});
  term.keyPending();
  ASSERT_EQ(term.decorations(1).size(), 1u);
  EXPECT_EQ(term.decorations(1)[0].kind, DecorationKind::RaisedBox);
}

TEST_F(WindowsTest, KtpaintRunsTheWindowsActionsInOrderAndIgnoresUnknownNumbers) {
  std::vector<int> calls;
  // Makes lists for 0 to 3 without opening a window; the repaint table works on numbers alone.
  RSTOBJ(3);
  ADDOBJ(3, [&](int w) { calls.push_back(w * 10 + 1); });
  ADDOBJ(3, [&](int w) { calls.push_back(w * 10 + 2); });
  EXPECT_EQ(KTPAINT(3), 0);
  // No list exists for 7, so nothing runs and the answer is still 0.
  EXPECT_EQ(KTPAINT(7), 0);
  // Each action gets the window number, hence 3 * 10 + 1 and 3 * 10 + 2, in the order they were
  // added.
  EXPECT_EQ(calls, (std::vector<int>{31, 32}));
  // Besides testing the emptying, this drops the actions that refer to the local `calls` before it
  // goes out of scope.
  RSTOBJ(3);
  KTPAINT(3);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WindowsTest, DesktopDrawsTheFixedLinesAndRegistersTheWallpaper) {
  EXPECT_EQ(W(), 85);
  EXPECT_EQ(H(), 25);
  EXPECT_EQ(LASTWINDOW(), 0);
  EXPECT_EQ(term.rows(), 25);
  EXPECT_EQ(term.cols(), 85);
  // Five letters centred in 85 columns start at column (85 - 5) / 2 = 40.
  EXPECT_EQ(text(0, 40, 5), "Teste");
  EXPECT_EQ(attrAt(0, 0), attr("W+/BG"));
  EXPECT_EQ(attrAt(24, 84), attr("W+/BG"));
  EXPECT_EQ(attrAt(1, 10), attr("N*/W"));
  EXPECT_EQ(attrAt(23, 10), attr("N*/W"));
  // A row between the fixed lines keeps the colour the screen was cleared with.
  EXPECT_EQ(attrAt(12, 10), attr("W+/W"));
  EXPECT_FALSE(term.blink());
  EXPECT_TRUE(term.pointerShown());
  EXPECT_TRUE(term.mouseMoveReporting());

  term.keyPending();
  ASSERT_EQ(term.decorations(0).size(), 1u);
  const auto& wallpaper = term.decorations(0)[0];
  EXPECT_EQ(wallpaper.kind, DecorationKind::Image);
  EXPECT_EQ(wallpaper.imageFile, "fundo1.jpg");
  EXPECT_EQ(wallpaper.rect.top, 2);
  // The wallpaper ends at row H - 3 = 22, just above the fixed lines on rows 23 and 24.
  EXPECT_EQ(wallpaper.rect.bottom, 22);
}

TEST_F(WindowsTest, DesktopFontCellFollowsTheDesktopWidth) {
  struct Case {
    // The widths sit on both sides of each limit: 1023 and 1024, 799 and 800. 1280 gives the same
    // cell as 1024, since the cell stops growing there.
    int pixels, width, height;
  } cases[] = {{1024, 12, 29}, {1280, 12, 29}, {800, 9, 22}, {1023, 9, 22}, {640, 8, 18}, {799, 8, 18}};
  for (const auto& c : cases) {
    term.setDesktopWidthPixels(c.pixels);
    // DESKTOP asks for the desktop width at each call, so one terminal can serve all cases;
    // columns stay at the default 85.
    DESKTOP({.title = "Movaris - Controle de estoque", .font = "Times News Roman"});
    EXPECT_EQ(term.fontCellWidth(), c.width) << c.pixels;
    EXPECT_EQ(term.fontCellHeight(), c.height) << c.pixels;
    EXPECT_EQ(term.fontFace(), "Times News Roman");
  }
}

}  // namespace
}  // namespace toolkit
