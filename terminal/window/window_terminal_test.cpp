#include "terminal/window/window_terminal.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "testing/temp_folder.h"

#include "terminal/keys.h"

namespace terminal {
namespace {

// SDL's offscreen driver: a window with pixels and an event queue, and no display.
class WindowTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    t = WindowTerminal::open("Movaris - Controle de estoque", why);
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
    std::strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
    push(ev);
  }
  void button(Uint32 type, Uint8 b, int row, int col) {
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
  t.reset();
  unsetenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string why;
  EXPECT_FALSE(WindowTerminal::open("Movaris", why));
  EXPECT_FALSE(why.empty());
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

// The one window SDL has open.
SDL_Window* sdlWindow() {
  SDL_Window* win = nullptr;
  for (Uint32 id = 1; id < 256 && !win; ++id) win = SDL_GetWindowFromID(id);
  return win;
}

std::pair<int, int> windowSize() {
  int w = 0, h = 0;
  SDL_GetWindowSize(sdlWindow(), &w, &h);
  return {w, h};
}

// The offscreen display is 1024 pixels wide: the desktop's cell is 12 x 29, whose window
// (1028 wide) does not fit; the window opens at the largest cell that does, titled, with room
// for the desktop's 85 columns already while the start-up screen has 80.
TEST_F(WindowTerminalTest, TheWindowOpensTitledAtItsSizeAndFollowsTheFontCellTheProgramSets) {
  EXPECT_EQ(t->desktopWidthPixels(), 1024);
  EXPECT_EQ(t->layout().cellWidth, 11);
  EXPECT_EQ(t->layout().cellHeight, 29);
  EXPECT_EQ(t->layout().cols, 80);
  EXPECT_EQ(windowSize(), std::make_pair(85 * 11 + 6, 25 * 29 + 6));
  EXPECT_EQ(t->pixels().width, t->layout().width());
  EXPECT_EQ(t->windowCaption(0), "Movaris - Controle de estoque");
  const auto opened = windowSize();
  t->setGridSize(25, 85);
  t->flush();
  EXPECT_EQ(windowSize(), opened);  // the desktop's grid: the window does not grow
  t->setFont("Times News Roman", 22, 9);
  t->flush();
  EXPECT_EQ(t->layout().cellWidth, 9);
  EXPECT_EQ(t->layout().cellHeight, 22);
  EXPECT_EQ(t->layout().cols, 85);
  EXPECT_EQ(windowSize(), std::make_pair(t->layout().width(), t->layout().height()));
  EXPECT_EQ(t->pixels().width, t->layout().width());
  EXPECT_EQ(t->pixels().height, t->layout().height());
}

// A window on the first row shows its caption in the window's title, after the program's name.
TEST_F(WindowTerminalTest, TheTitleIsTheMainCaptionAndACaptionWithoutABar) {
  t->setGridSize(25, 85);
  t->openWindow("Saida de mercadoria", Rect{0, 0, 22, 78});
  t->flush();
  SDL_Window* win = sdlWindow();
  ASSERT_NE(win, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(win), "Movaris - Controle de estoque - Saida de mercadoria");
  t->closeTopWindow();
  t->flush();
  EXPECT_STREQ(SDL_GetWindowTitle(win), "Movaris - Controle de estoque");
}

// The user resizes or maximises the window: the grid keeps its cells, larger, centred.
TEST_F(WindowTerminalTest, CellsFollowTheWindowsSize) {
  t->setGridSize(25, 85);
  t->flush();
  SDL_Window* win = sdlWindow();
  ASSERT_NE(win, nullptr);
  SDL_SetWindowSize(win, 1300, 900);
  t->readKey(Wait::upTo(0.2));
  EXPECT_EQ(t->layout().cellWidth, 15);
  EXPECT_EQ(t->layout().cellHeight, 35);
  EXPECT_EQ(t->pixels().width, 1300);
  EXPECT_EQ(t->pixels().height, 900);
  EXPECT_EQ(t->layout().cols, 85);
  EXPECT_EQ(t->layout().rows, 25);
}

TEST_F(WindowTerminalTest, KeyPressesAndTypedTextBecomeKeyCodesAndACodedPressTypesNothing) {
  keyDown(SDLK_c, KMOD_LALT);
  text("c");  // what the same press typed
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
  EXPECT_EQ(t->readKey(), 0);
}

// A letter comes as a key press that makes no key and then its text: whoever looks whether a
// key is waiting (the search, between two letters of a burst) sees it.
TEST_F(WindowTerminalTest, ALetterBehindItsKeyPressIsPending) {
  for (const char* letter : {"a", "r", "r"}) {
    keyDown(SDL_Keycode(letter[0]));
    text(letter);
  }
  EXPECT_TRUE(t->keyPending());
  EXPECT_TRUE(t->stuffKeyboardIfIdle({kNoKey}) == false);
  EXPECT_EQ(t->readKey(), 'a');
  EXPECT_EQ(t->readKey(), 'r');
  EXPECT_EQ(t->readKey(), 'r');
  EXPECT_EQ(t->readKey(), 0);
}

TEST_F(WindowTerminalTest, TheWheelMovesAsTheArrowKeysDo) {
  auto wheel = [](int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.y = y;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(ev);
  };
  wheel(1);
  wheel(-2);
  EXPECT_EQ(t->readKey(Wait::upTo(1.0)), kUp);
  EXPECT_EQ(t->readKey(Wait::upTo(1.0)), kDown);
  EXPECT_EQ(t->readKey(Wait::upTo(1.0)), kDown);
  EXPECT_EQ(t->readKey(), 0);
}

// With blinking on, "*" blinks: the text shows and hides by turns, the background stays.
TEST_F(WindowTerminalTest, StarColoursBlinkWhileBlinkingIsOn) {
  t->setBlink(true);
  t->writeAt(3, 3, "MMMM", t->attrOf("w+/b*"));
  t->flush();
  auto whitePixels = [&] {
    const PixelRect p = t->layout().cells(Rect{3, 3, 3, 6});
    int n = 0;
    for (int y = p.y; y < p.bottom(); ++y)
      for (int x = p.x; x < p.right(); ++x) n += t->pixels().at(x, y) == pixelOf(paletteColor(15));
    return n;
  };
  const PixelRect p = t->layout().cells(Rect{3, 3, 3, 3});
  EXPECT_EQ(t->pixels().at(p.x, p.y), pixelOf(paletteColor(1)));
  const int shown = whitePixels();
  EXPECT_GT(shown, 20);
  t->readKey(Wait::upTo(0.6));
  const int later = whitePixels();
  t->readKey(Wait::upTo(0.5));
  EXPECT_EQ(std::min(later, whitePixels()), 0);
  EXPECT_EQ(std::max(later, whitePixels()), shown);
}

// Hang-up and termination signals reach the program's hang-up handler through the input wait,
// with the signal; the process goes on to its normal exit.
TEST_F(WindowTerminalTest, SignalsAreHangUpsWithTheirSignal) {
  for (int sig : {SIGHUP, SIGTERM}) {
    t.reset();
    std::string why;
    t = WindowTerminal::open("Movaris", why);
    ASSERT_TRUE(t) << why;
    struct Ended {};
    int seen = -1;
    t->setHangUpHandler([&] {
      seen = t->hangUpSignal();
      throw Ended{};
    });
    raise(sig);
    EXPECT_THROW(t->readKey(Wait::upTo(2.0)), Ended);
    EXPECT_EQ(seen, sig);
  }
}

// The calculator's tone: a short 1000 Hz sine on the platform's audio (SDL's file driver here),
// and the device closed again once it has played.
TEST_F(WindowTerminalTest, TheBeepIsAShortToneOfItsPitch) {
  core::testing::TempFolder dir("window-tone");
  const std::string file = dir.file("tone.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  t->beep(1000);
  t->readKey(Wait::upTo(WindowTerminal::kToneSeconds + 0.6));
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // closed: no audio thread while idle
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  int first = -1, last = -1, crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 300) {
      if (first < 0) first = int(i);
      last = int(i);
    }
    if ((samples[i - 1] < 0) != (samples[i] < 0) && first >= 0 && int(i) - last < 50) ++crossings;
  }
  ASSERT_GE(first, 0) << "no tone in " << samples.size() << " samples";
  const double seconds = double(last - first) / 48000;
  EXPECT_NEAR(seconds, WindowTerminal::kToneSeconds, 0.02);
  EXPECT_NEAR(crossings / 2.0 / seconds, 1000, 30);
}

TEST_F(WindowTerminalTest, ReadsThatDoNotWaitReturnAtOnceAndTimedOnesAtTheirTime) {
  t->flush();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  EXPECT_EQ(t->readKey(), 0);
  EXPECT_FALSE(t->keyPending());
  EXPECT_EQ(t->readKey(Wait::upTo(0.2)), 0);
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GE(took, 0.2);
  EXPECT_LT(took, 5.0);  // never a wait for ever
}

TEST_F(WindowTerminalTest, MouseButtonsReachTheMouseStateAtTheCellUnderThePointer) {
  t->setGridSize(25, 85);
  t->flush();
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4);
  ASSERT_TRUE(t->waitInput(Wait::upTo(1.0)));
  EXPECT_TRUE(t->mouse().right);
  EXPECT_EQ(t->mouse().row, 3);
  EXPECT_EQ(t->mouse().col, 4);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4);
  ASSERT_TRUE(t->waitInput(Wait::upTo(1.0)));
  EXPECT_FALSE(t->mouse().right);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5);  // the middle button means nothing
  EXPECT_FALSE(t->waitInput(Wait::upTo(0.1)));
}

TEST_F(WindowTerminalTest, ClosingTheWindowIsAHangUp) {
  bool hungUp = false;
  t->setHangUpHandler([&] { hungUp = true; });
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  push(ev);
  t->readKey(Wait::upTo(0.5));
  EXPECT_TRUE(hungUp);
}

}  // namespace
}  // namespace terminal
