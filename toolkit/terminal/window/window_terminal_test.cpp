/*
 * Feeds synthetic SDL events to a real WindowTerminal and reads the outcome back through the
 * terminal's own calls: keys, mouse state, layout and pixels. Each test starts with a fresh window
 * on the offscreen driver; the helpers queue events, and the terminal picks them up in the next
 * read or wait. Settings such as grid and font reach the layout at flush(), so a test flushes
 * before it measures the layout or aims at a cell.
 */
#include "toolkit/terminal/window/window_terminal.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "toolkit/terminal/keys.h"

namespace terminal {
namespace {

// SDL's offscreen driver: a window with pixels and an event queue, and no display.
class WindowTerminalTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs with a null `t`. TearDown
  // still follows.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    t = WindowTerminal::open(why);
    ASSERT_TRUE(t) << why;
  }
  void TearDown() override {
    t.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  static void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
  static void keyDown(SDL_Keycode key, Uint16 mods = KMOD_NUM) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = key;
    ev.key.keysym.mod = mods;
    push(ev);
  }
  static void text(const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    // The event starts zeroed and the last byte is never written, so the text stays terminated
    // even when cut.
    std::strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
    push(ev);
  }
  void button(Uint32 type, Uint8 b, int row, int col) {
    // The pixel position comes from the layout as it stands now, so a grid change must be flushed
    // before this call.
    const PixelRect p = t->layout().cells(Rect{row, col, row, col});
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = b;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = p.x + 2;
    ev.button.y = p.y + 2;
    push(ev);
  }

  std::unique_ptr<WindowTerminal> t;
};

TEST_F(WindowTerminalTest, NoDisplayMeansNoWindowUnlessTheDisplaylessDriverIsAskedFor) {
  // The fixture's window has to go first, since one WindowTerminal may exist at a time.
  t.reset();
  unsetenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  // Copied before unsetenv, which may invalidate what getenv returned; afterwards `display` serves
  // as a flag for whether to restore.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string why;
  EXPECT_FALSE(WindowTerminal::open(why));
  EXPECT_FALSE(why.empty());
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(WindowTerminalTest, TheWindowFollowsTheGridAndTheFontCellTheProgramSets) {
  t->flush();
  EXPECT_EQ(t->desktopWidthPixels(), 1024);  // the offscreen display
  EXPECT_EQ(t->layout().cellWidth, 12);      // the desktop's cell before the program chooses
  EXPECT_EQ(t->layout().cols, 80);
  t->setGridSize(25, 85);
  t->setFont("Times News Roman", 22, 9);
  t->setMainCaption("Movaris - Controle de estoque");
  t->flush();
  EXPECT_EQ(t->layout().cellWidth, 9);
  EXPECT_EQ(t->layout().cellHeight, 22);
  EXPECT_EQ(t->layout().cols, 85);
  EXPECT_EQ(t->pixels().width, t->layout().width());
  EXPECT_EQ(t->pixels().height, t->layout().height());
  // The SDL window is private to the terminal, so it is looked up by ID; 1 is the first window SDL
  // creates.
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(1)), "Movaris - Controle de estoque");
}

TEST_F(WindowTerminalTest, KeyPressesAndTypedTextBecomeKeyCodesAndACodedPressTypesNothing) {
  keyDown(SDLK_c, KMOD_LALT);
  text("c");  // what the same press typed
  // No key press precedes this text, so it must get through: the swallowing ends with the "c"
  // above. It arrives as 135, its code page 850 number.
  text("ç");
  keyDown(SDLK_F10);
  keyDown(SDLK_a);  // a plain letter comes as text
  text("a");
  keyDown(SDLK_y, KMOD_LCTRL);
  EXPECT_EQ(t->readKey(Wait::upTo(1.0)), kAltC);
  EXPECT_EQ(t->readKey(Wait::upTo(1.0)), 135);
  EXPECT_EQ(t->readKey(Wait::upTo(1.0)), kF10);
  EXPECT_EQ(t->readKey(Wait::upTo(1.0)), 'a');
  EXPECT_EQ(t->readKey(Wait::upTo(1.0)), kCtrlY);
  // An empty queue shows that neither the swallowed "c" nor the plain press of A left a second key
  // behind.
  EXPECT_EQ(t->readKey(), 0);
}

TEST_F(WindowTerminalTest, ReadsThatDoNotWaitReturnAtOnceAndTimedOnesAtTheirTime) {
  t->flush();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  EXPECT_EQ(t->readKey(), 0);
  EXPECT_FALSE(t->keyPending());
  EXPECT_EQ(t->readKey(Wait::upTo(0.2)), 0);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  // The first two reads add next to nothing, so the lower bound tests the timed one; the upper
  // bound is loose to allow for a slow machine.
  EXPECT_GE(took, 0.2);
  EXPECT_LT(took, 5.0);  // never a wait for ever
}

TEST_F(WindowTerminalTest, MouseButtonsReachTheMouseStateAtTheCellUnderThePointer) {
  t->setGridSize(25, 85);
  t->flush();
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4);
  ASSERT_TRUE(t->waitInput(1.0));
  EXPECT_TRUE(t->mouse().right);
  EXPECT_EQ(t->mouse().row, 3);
  EXPECT_EQ(t->mouse().col, 4);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4);
  ASSERT_TRUE(t->waitInput(1.0));
  EXPECT_FALSE(t->mouse().right);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5);  // the middle button means nothing
  // The wait must run out: a press that means nothing is consumed without counting as input.
  EXPECT_FALSE(t->waitInput(0.1));
}

TEST_F(WindowTerminalTest, ClosingTheWindowIsAHangUp) {
  bool hungUp = false;
  t->setHangUpHandler([&] { hungUp = true; });
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  push(ev);
  // The quit event is handled inside this wait; the key it answers does not matter, the flag does.
  t->readKey(Wait::upTo(0.5));
  EXPECT_TRUE(hungUp);
}

}  // namespace
}  // namespace terminal
