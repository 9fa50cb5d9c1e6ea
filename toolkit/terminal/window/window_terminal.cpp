/*
 * Runs the terminal in an SDL window. Output goes through show(), which follows the font and grid
 * settings, has the painter fill pixels_ from the cells and lets blit() copy them to the window.
 * Input comes back through nextInput(), which passes SDL events to translate() and hands out what
 * that puts into the events_ queue. The blink phase also turns over in nextInput(), so it advances
 * while the program waits for input. After restore() nothing more is drawn, and reads answer a
 * hang-up once the queue is empty.
 */
#include "toolkit/terminal/window/window_terminal.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "core/cp850.h"
#include "toolkit/terminal/window/sdl_keys.h"

namespace terminal {

namespace {

constexpr double kBlinkInterval = 0.5;
// True while a window terminal holds SDL. restore() shuts SDL down for the whole process, so a
// second window could not outlive the first.
bool gOpen = false;

// A steady clock, so that setting the system time disturbs neither timeouts nor blinking.
double monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Until the program chooses its font: the cell the desktop's width gives an 85-column grid,
// so the window keeps its cell size when the desktop comes up.
std::pair<int, int> defaultCell(int desktopWidth) {
  if (desktopWidth > 1023) return {12, 29};
  if (desktopWidth > 799) return {9, 22};
  return {8, 18};
}

// Without a display SDL falls back to drivers that show nothing; those count only when asked
// for by name (SDL_VIDEODRIVER), as the tests do.
bool onADisplay() {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && driver == asked;
}

}  // namespace

// Answers null with the reason in `why` when the window cannot be had. Each failure after SDL_Init
// has to shut SDL down again.
std::unique_ptr<WindowTerminal> WindowTerminal::open(std::string& why) {
  if (gOpen) {
    why = "a window terminal is already open";
    return nullptr;
  }
  const std::string fontFile = monospaceFontFile("");
  if (fontFile.empty()) {
    why = "no monospace font";
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  if (!onADisplay()) {
    why = "no display";
    SDL_Quit();
    return nullptr;
  }
  // Hidden and of a provisional size; followSettings() gives it the real one before it is shown.
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_HIDDEN);
  if (!window) {
    why = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  gOpen = true;
  // From here the object owns the window, and its destructor ends SDL if the fonts fail to open.
  std::unique_ptr<WindowTerminal> t(new WindowTerminal(window, fontFile));
  if (!t->followSettings()) {
    why = "the font cannot be opened: " + fontFile;
    return nullptr;
  }
  t->show();  // a window mapped before its first picture goes back to where it was created
  SDL_ShowWindow(window);
  SDL_StartTextInput();
  return t;
}

WindowTerminal::WindowTerminal(SDL_Window* window, std::string fontFile)
    : window_(window), fontFile_(std::move(fontFile)) {}

WindowTerminal::~WindowTerminal() { restore(); }

// May be called more than once: active_ makes later calls, the destructor's included, do nothing.
void WindowTerminal::restore() {
  if (!active_) return;
  active_ = false;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
  gOpen = false;
}

int WindowTerminal::desktopWidthPixels() const {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0) return Terminal::desktopWidthPixels();
  return mode.w;
}

// ---- Output -----------------------------------------------------------------------------

bool WindowTerminal::followSettings() {
  auto [cw, ch] = defaultCell(desktopWidthPixels());
  // The program's cell size replaces the default only when both its width and height are set.
  if (fontCellWidth() > 0 && fontCellHeight() > 0) {
    cw = fontCellWidth();
    ch = fontCellHeight();
  }
  const WindowLayout wanted = layoutFor(rows(), cols(), cw, ch);
  const bool newCell = !font_ || font_->cellWidth() != cw || font_->cellHeight() != ch;
  if (fontFace() != fontFace_ || newCell) {
    fontFace_ = fontFace();
    const std::string file = fontFace_.empty() ? fontFile_ : monospaceFontFile(fontFace_);
    auto font = CellFont::open(file, cw, ch);
    const auto [capW, capH] = captionCell(wanted);
    auto caption = CellFont::open(file, capW, capH);
    // Both fonts are opened before either is replaced, so a failure leaves the old pair and the
    // painter built on it in use.
    if (!font || !caption) return false;
    font_ = std::move(font);
    captionFont_ = std::move(caption);
    painter_ = std::make_unique<WindowPainter>(*font_, *captionFont_);
  }
  // show() comes through here for every picture; without this test each one would move the window
  // back to the middle.
  if (!laidOut_ || !(wanted == layout_)) {
    layout_ = wanted;
    laidOut_ = true;
    SDL_SetWindowSize(window_, layout_.width(), layout_.height());
    centre();
  }
  return true;
}

// In the middle of the desktop (SDL would centre the window at its size before the change).
void WindowTerminal::centre() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
  // A window larger than the desktop is placed at 0, so its top-left corner stays visible.
  SDL_SetWindowPosition(window_, std::max(0, (mode.w - layout_.width()) / 2), std::max(0, (mode.h - layout_.height()) / 2));
}

void WindowTerminal::present() {
  if (!active_) return;
  show();
}

void WindowTerminal::show() {
  followSettings();
  const std::string title = windowCaption(0);
  if (title != title_) {
    title_ = title;
    SDL_SetWindowTitle(window_, core::cp850ToUtf8(title).c_str());
  }
  SDL_ShowCursor(pointerShown() ? SDL_ENABLE : SDL_DISABLE);
  const bool wasBlinking = blinking_;
  blinking_ = blinkingShown();
  // Blinking starts in the visible phase with a full interval ahead. If it was already on, the
  // phase is kept; otherwise frequent pictures would keep restarting it.
  if (blinking_ && !wasBlinking) {
    state_.blinkShown = true;
    nextBlink_ = monotonic() + kBlinkInterval;
  }
  painter_->paint(*this, layout_, pixels_, state_);
  blit();
}

void WindowTerminal::blit() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  // The surface uses the memory of pixels_ without copying it, at 4 bytes a pixel, so freeing the
  // surface leaves the picture intact for the next blit().
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.xrgb.data(), pixels_.width, pixels_.height, 32,
                                                           pixels_.width * 4, SDL_PIXELFORMAT_RGB888);
  if (!source) return;
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(window_);
}

// Whether any cell on screen blinks: blinking is on and its background has the high bit.
bool WindowTerminal::blinkingShown() const {
  if (!blink()) return false;
  for (int r = 0; r < rows(); ++r)
    for (int c = 0; c < cols(); ++c)
      if (cellAt(r, c).attr & 0x80) return true;
  return false;
}

// ---- Input ------------------------------------------------------------------------------

InputEvent WindowTerminal::nextInput(std::optional<double> timeoutSeconds) {
  const double start = monotonic();
  bool looked = false;  // even a read that does not wait looks at the window once
  for (;;) {
    if (!events_.empty()) {
      InputEvent ev = events_.front();
      events_.pop_front();
      return ev;
    }
    if (!active_) return InputEvent{InputEvent::Type::HangUp};
    const double now = monotonic();
    if (blinking_ && now >= nextBlink_) {
      state_.blinkShown = !state_.blinkShown;
      nextBlink_ = now + kBlinkInterval;
      show();
    }
    std::optional<double> wait;  // nothing: for ever
    if (timeoutSeconds) {
      // Counted from the start of the call, so blink wake-ups and events that queue nothing do not
      // lengthen the wait.
      wait = std::max(0.0, start + *timeoutSeconds - now);
      if (*wait <= 0 && looked) return InputEvent{};
    }
    // Wakes for the next blink if that comes first: with 2 s left and a blink due in 0.3 s it
    // waits 0.3 s, repaints and waits again.
    if (blinking_) wait = std::max(0.0, std::min(wait.value_or(kBlinkInterval), nextBlink_ - now));
    SDL_Event ev;
    // Rounded up to whole milliseconds, so a remainder of 0.4 ms waits 1 ms instead of spinning at
    // 0.
    const int got = !wait ? SDL_WaitEvent(&ev)
                          : SDL_WaitEventTimeout(&ev, static_cast<int>(std::ceil(*wait * 1000)));
    looked = true;
    if (got) translate(ev);
  }
}

void WindowTerminal::translate(const SDL_Event& ev) {
  auto mouse = [&](InputEvent::Type type, int x, int y, int button) {
    const auto [row, col] = layout_.cellAt(x, y);
    InputEvent e{type};
    e.row = row;
    e.col = col;
    e.button = button;
    events_.push_back(e);
  };
  auto buttonOf = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 1 : b == SDL_BUTTON_RIGHT ? 2 : 0; };
  switch (ev.type) {
    case SDL_QUIT: events_.push_back(InputEvent{InputEvent::Type::HangUp}); break;
    case SDL_KEYDOWN: {
      const int key = keyOfPress(ev.key.keysym.sym, ev.key.keysym.mod);
      // A press already queued as a key may also arrive as text, which would enter it twice. Each
      // press sets the flag anew, so one that brought no text does not swallow the text of a later
      // unmapped key.
      swallowText_ = key != 0;
      if (key != 0) events_.push_back(InputEvent{InputEvent::Type::Key, key});
      break;
    }
    case SDL_TEXTINPUT:
      if (swallowText_) {
        swallowText_ = false;
        break;
      }
      for (int key : keysOfText(ev.text.text)) events_.push_back(InputEvent{InputEvent::Type::Key, key});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Buttons other than left and right give 0 and are dropped.
      if (const int b = buttonOf(ev.button.button))
        mouse(ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp,
              ev.button.x, ev.button.y, b);
      break;
    case SDL_MOUSEMOTION: mouse(InputEvent::Type::MouseMove, ev.motion.x, ev.motion.y, 0); break;
    case SDL_WINDOWEVENT:
      // pixels_ still holds the last picture, so copying it again is enough.
      if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) blit();
      break;
    default: break;
  }
}

// ---- The terminal's own error box -------------------------------------------------------

void WindowTerminal::showTerminalError(std::string_view message) {
  if (!active_) return;
  state_.errorMessage = std::string(message);
  show();
  bool hungUp = false;
  for (;;) {
    const InputEvent ev = nextInput(std::nullopt);
    if (ev.type == InputEvent::Type::HangUp) hungUp = true;
    if (ev.type == InputEvent::Type::Key || ev.type == InputEvent::Type::MouseDown || hungUp) break;
  }
  // The hang-up was taken off the queue here, so it goes back to the front for the program's next
  // read.
  if (hungUp) events_.push_front(InputEvent{InputEvent::Type::HangUp});
  state_.errorMessage.clear();
  show();
}

}  // namespace terminal
