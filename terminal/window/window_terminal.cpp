#include "terminal/window/window_terminal.h"

#include <SDL2/SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>

#include "core/cp850.h"
#include "terminal/keys.h"
#include "terminal/screen_composer.h"
#include "terminal/window/sdl_keys.h"
#include "terminal/window/stop_signals.h"
#include "terminal/window/x11_display.h"

namespace terminal {

namespace {

constexpr double kBlinkInterval = 0.5;
// Without a display connection to wait on (SDL's offscreen driver), SDL's own wait in slices
// this long, so that a signal is seen.
constexpr double kWaitSlice = 0.1;
// A lost display is a hang-up: the exit code a shell gives a process whose terminal hung up.
constexpr int kLostDisplaySignal = SIGHUP;
bool gOpen = false;

double monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The cell the desktop's width gives an 85-column grid, until the program chooses its own.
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

SDL_Rect workArea() {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) SDL_GetDisplayBounds(0, &r);
  return r;
}

}  // namespace

std::unique_ptr<WindowTerminal> WindowTerminal::open(std::string_view title, std::string& why) {
  if (gOpen) {
    why = "a window terminal is already open";
    return nullptr;
  }
  const std::string fontFile = monospaceFontFile("");
  if (fontFile.empty()) {
    why = "no monospace font";
    return nullptr;
  }
  // Hang-up and termination are the program's to handle (stop_signals.h). The window is drawn
  // in the display's own framebuffer: an accelerated renderer on a machine without a graphics
  // card loads a software OpenGL stack, its memory and its threads (bench/window_bench).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  if (!onADisplay()) {
    why = "no display";
    SDL_Quit();
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(core::cp850ToUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    why = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  gOpen = true;
  std::unique_ptr<WindowTerminal> t(new WindowTerminal(window, fontFile));
  t->setMainCaption(title);
  t->title_ = std::string(title);
  watchDisplay(window);
  installStopSignals();
  if (!t->sizeForCell(defaultCell(t->desktopWidthPixels()))) {
    why = "the font cannot be opened: " + fontFile;
    return nullptr;
  }
  t->show();  // the first picture, ready when the window maps
  SDL_ShowWindow(window);
  t->blit();
  SDL_StartTextInput();
  return t;
}

WindowTerminal::WindowTerminal(SDL_Window* window, std::string fontFile)
    : window_(window), fontFile_(std::move(fontFile)) {}

WindowTerminal::~WindowTerminal() { restore(); }

bool WindowTerminal::live() const { return active_ && !displayLost(); }

void WindowTerminal::restore() {
  if (!active_) return;
  active_ = false;
  uninstallStopSignals();
  tone_.stop();
  if (!displayLost()) {
    // Closing waits for the display's answers; a display lost meanwhile ends the process
    // there (whoever closes the window has closed the tables first).
    exitOnDisplayLoss(128 + kLostDisplaySignal);
    SDL_DestroyWindow(window_);
    SDL_Quit();
    exitOnDisplayLoss(-1);
  }
  window_ = nullptr;
  gOpen = false;
}

int WindowTerminal::desktopWidthPixels() const {
  SDL_DisplayMode mode;
  if (!live() || SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0) return Terminal::desktopWidthPixels();
  return mode.w;
}

void WindowTerminal::beep(int hertz) {
  if (!live()) return;
  if (!tone_.play(hertz, kToneSeconds)) ringDisplayBell(window_);
}

// ---- Size and font ----------------------------------------------------------------------

// Sizes the window for `cell`, or the largest cell whose window fits the work area with the
// window manager's frame, and centres it there.
bool WindowTerminal::sizeForCell(std::pair<int, int> cell) {
  const SDL_Rect work = workArea();
  const FrameExtents f = frameExtents(window_);
  const int roomW = work.w - f.left - f.right, roomH = work.h - f.top - f.bottom;
  const auto [w, h] = cellThatFits(rows(), cols(), cell, roomW, roomH);
  const WindowLayout l = layoutFor(rows(), cols(), w, h);
  if (!useFont(w, h)) return false;
  layout_ = l;
  sizedFor_ = cell;
  areaRows_ = l.areaRows();
  areaCols_ = l.areaCols();
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) return true;
  SDL_SetWindowSize(window_, l.width(), l.height());
  int x = work.x + std::max(0, (roomW - l.width()) / 2), y = work.y + std::max(0, (roomH - l.height()) / 2);
  // A window not shown yet is placed by its frame's corner; a shown one by its own.
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) {
    x += f.left;
    y += f.top;
  }
  SDL_SetWindowPosition(window_, x, y);
  return true;
}

bool WindowTerminal::useFont(int cellWidth, int cellHeight) {
  const bool newCell = !font_ || font_->cellWidth() != cellWidth || font_->cellHeight() != cellHeight;
  if (font_ && fontFace() == fontFace_ && !newCell) return true;
  const std::string file = fontFace().empty() ? fontFile_ : monospaceFontFile(fontFace());
  const auto [capW, capH] = captionCell(layoutFor(rows(), cols(), cellWidth, cellHeight));
  auto font = CellFont::open(file, cellWidth, cellHeight);
  auto caption = CellFont::open(file, capW, capH);
  if (!font || !caption) return false;
  fontFace_ = fontFace();
  font_ = std::move(font);
  captionFont_ = std::move(caption);
  painter_ = std::make_unique<WindowPainter>(*font_, *captionFont_);
  return true;
}

// After the program's settings: a font cell other than the one the window was sized for, or a
// grid larger than the desktop's, sizes the window again; otherwise the cells keep to the
// window's size.
bool WindowTerminal::followSettings() {
  std::pair<int, int> asked = defaultCell(desktopWidthPixels());
  if (fontCellWidth() > 0 && fontCellHeight() > 0) asked = {fontCellWidth(), fontCellHeight()};
  const WindowLayout grid = layoutFor(rows(), cols(), 1, 1);
  if (asked != sizedFor_ || grid.areaRows() != areaRows_ || grid.areaCols() != areaCols_) return sizeForCell(asked);
  if (layout_.rows != rows() || layout_.cols != cols())
    layout_ = layoutInWindow(rows(), cols(), layout_.width(), layout_.height());
  return useFont(layout_.cellWidth, layout_.cellHeight);
}

// The user resized or maximised the window (or the window manager chose its size).
void WindowTerminal::resized() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0 || (w == layout_.width() && h == layout_.height())) return;
  layout_ = layoutInWindow(rows(), cols(), w, h);
  useFont(layout_.cellWidth, layout_.cellHeight);
  show();
}

// ---- Output -----------------------------------------------------------------------------

void WindowTerminal::present() {
  if (!live()) return;
  show();
}

void WindowTerminal::show() {
  followSettings();
  const std::string title = ScreenComposer::title(*this);
  if (title != title_ && live()) {
    title_ = title;
    SDL_SetWindowTitle(window_, core::cp850ToUtf8(title).c_str());
  }
  if (live()) SDL_ShowCursor(pointerShown() ? SDL_ENABLE : SDL_DISABLE);
  const bool wasBlinking = blinking_;
  blinking_ = !blinkingAreas().empty();
  if (blinking_ && !wasBlinking) {
    state_.blinkShown = true;
    nextBlink_ = monotonic() + kBlinkInterval;
  }
  painter_->paint(*this, layout_, pixels_, state_);
  blit();
}

// Shows the picture, or only the given areas of it.
void WindowTerminal::blit(const std::vector<PixelRect>& areas) {
  if (!live()) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.xrgb.data(), pixels_.width, pixels_.height, 32,
                                                           pixels_.width * 4, SDL_PIXELFORMAT_RGB888);
  if (!source) return;
  if (areas.empty()) {
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_);
  } else {
    std::vector<SDL_Rect> rects;
    for (const PixelRect& a : areas) {
      SDL_Rect r{a.x, a.y, a.width, a.height};
      SDL_BlitSurface(source, &r, target, &r);
      rects.push_back(SDL_Rect{a.x, a.y, a.width, a.height});
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
  SDL_FreeSurface(source);
}

// Where text on screen blinks (blinking is on and the background has the high bit; a blank
// shows the same either way): per row, from its first blinking character to its last.
std::vector<PixelRect> WindowTerminal::blinkingAreas() const {
  std::vector<PixelRect> areas;
  if (!blink()) return areas;
  for (int r = 0; r < rows(); ++r) {
    int first = -1, last = -1;
    for (int c = 0; c < cols(); ++c) {
      const Cell cell = cellAt(r, c);
      if (!(cell.attr & 0x80) || cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF) continue;
      if (first < 0) first = c;
      last = c;
    }
    if (first >= 0) areas.push_back(layout_.cells(Rect{r, first, r, last}));
  }
  return areas;
}

// The other phase of blinking text: only its pixels are painted and shown again.
void WindowTerminal::blinkOnce() {
  state_.blinkShown = !state_.blinkShown;
  const std::vector<PixelRect> areas = blinkingAreas();
  for (const PixelRect& a : areas) painter_->paint(*this, layout_, pixels_, state_, a);
  blit(areas);
}

// ---- Input ------------------------------------------------------------------------------

InputEvent WindowTerminal::nextInput(std::optional<double> timeoutSeconds) {
  const double start = monotonic();
  bool looked = false;  // even a read that does not wait takes what the window has ready
  for (;;) {
    if (!events_.empty()) {
      InputEvent ev = events_.front();
      events_.pop_front();
      return ev;
    }
    if (active_ && displayLost()) return InputEvent{InputEvent::Type::HangUp, kLostDisplaySignal};
    if (const int sig = stopSignal()) return InputEvent{InputEvent::Type::HangUp, sig};
    if (!active_) return InputEvent{InputEvent::Type::HangUp};
    const double now = monotonic();
    if (blinking_ && now >= nextBlink_) {
      nextBlink_ = now + kBlinkInterval;
      blinkOnce();
    }
    std::optional<double> wait;  // nothing: for ever
    if (timeoutSeconds) {
      wait = std::max(0.0, start + *timeoutSeconds - now);
      if (*wait <= 0 && looked) return InputEvent{};
    }
    if (blinking_) wait = std::max(0.0, std::min(wait.value_or(kBlinkInterval), nextBlink_ - now));
    if (const auto toneLeft = tone_.finish()) wait = std::min(wait.value_or(*toneLeft), *toneLeft);
    if (!looked || (wait && *wait <= 0)) {
      takeReadyEvents();
      looked = true;
      continue;
    }
    block(wait);
    looked = false;
  }
}

// Everything the window has ready, in order: a burst of typed keys arrives whole.
void WindowTerminal::takeReadyEvents() {
  SDL_Event ev;
  while (live() && SDL_PollEvent(&ev)) translate(ev);
}

void WindowTerminal::block(std::optional<double> seconds) {
  if (const int fd = displayConnection(window_); fd >= 0) {
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {stopSignalFd(), POLLIN, 0}};
    const int ms = seconds ? static_cast<int>(std::ceil(*seconds * 1000)) : -1;
    ::poll(fds, fds[1].fd >= 0 ? 2 : 1, ms);
    return;
  }
  const double slice = std::min(seconds.value_or(kWaitSlice), kWaitSlice);
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, static_cast<int>(std::ceil(slice * 1000)))) translate(ev);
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
      if (const int b = buttonOf(ev.button.button))
        mouse(ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp,
              ev.button.x, ev.button.y, b);
      break;
    case SDL_MOUSEMOTION: mouse(InputEvent::Type::MouseMove, ev.motion.x, ev.motion.y, 0); break;
    case SDL_MOUSEWHEEL:
      wheel(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized();
      else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) blit();
      break;
    default: break;
  }
}

// The wheel moves as the arrow keys do: a notch away from the user is Up.
void WindowTerminal::wheel(int notches) {
  for (int i = 0; i < std::abs(notches); ++i) events_.push_back(InputEvent{InputEvent::Type::Key, notches > 0 ? kUp : kDown});
}

// ---- The terminal's own error box -------------------------------------------------------

void WindowTerminal::showTerminalError(std::string_view message) {
  if (!live()) return;
  state_.errorMessage = std::string(message);
  show();
  bool hungUp = false;
  InputEvent hangUp;
  for (;;) {
    const InputEvent ev = nextInput(std::nullopt);
    if (ev.type == InputEvent::Type::HangUp) {
      hungUp = true;
      hangUp = ev;
    }
    if (ev.type == InputEvent::Type::Key || ev.type == InputEvent::Type::MouseDown || hungUp) break;
  }
  if (hungUp) events_.push_front(hangUp);
  state_.errorMessage.clear();
  if (live()) show();
}

}  // namespace terminal
