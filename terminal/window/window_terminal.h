// The terminal for people at a graphical desktop: the window model shown in a window of its
// own (SDL2), drawn on pixels by WindowPainter in a fixed-pitch font with every code page 850
// glyph. Child windows show above the main one with their own caption bars, decorations are
// real 3D borders and scaled pictures, and the main window's caption (with the caption of a
// child window on the first row, as in a text terminal) is the window's title.
//
// The window opens titled, centred and at its size for the desktop's 85 x 25 cells from its
// first frame: the cell the desktop's width gives (or the program's font cell), shrunk where
// the window would not fit the work area with the window manager's frame. The user may resize
// and maximise it; the cells follow its size. It is drawn into the display's own framebuffer
// (no accelerated renderer: bench/window_bench measures why).
//
// Waits block on the display connection and the signal pipe, so an idle program uses no
// processor time; only blinking text, while blinking is switched on and such text shows, wakes
// it twice a second. Closing the window, a hang-up or termination signal and the loss of the
// display are hang-ups: the program's normal exit runs (a lost display counts as SIGHUP), and
// nothing is asked of a lost display again.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal.h"
#include "terminal/window/cell_font.h"
#include "terminal/window/tone.h"
#include "terminal/window/window_layout.h"
#include "terminal/window/window_painter.h"

struct SDL_Window;
union SDL_Event;

namespace terminal {

class WindowTerminal : public Terminal {
 public:
  static constexpr int kToneHertz = 1000;
  static constexpr double kToneSeconds = 0.15;

  // Opens the window titled `title` (code page 850); nothing, with the reason in `why`, when
  // there is no display to open it on or no monospace font. Only one may exist at a time.
  static std::unique_ptr<WindowTerminal> open(std::string_view title, std::string& why);
  ~WindowTerminal() override;

  int desktopWidthPixels() const override;
  void restore() override;
  void beep(int hertz) override;

  // What the window shows now (tests and screenshots of the program read it).
  const Pixels& pixels() const { return pixels_; }
  const WindowLayout& layout() const { return layout_; }

 protected:
  InputEvent nextInput(std::optional<double> timeoutSeconds) override;
  void present() override;
  void showTerminalError(std::string_view message) override;

 private:
  explicit WindowTerminal(SDL_Window* window, std::string fontFile);
  bool live() const;
  bool sizeForCell(std::pair<int, int> cell);
  bool followSettings();
  bool useFont(int cellWidth, int cellHeight);
  void show();
  void blit(const std::vector<PixelRect>& areas = {});
  void takeReadyEvents();
  void block(std::optional<double> seconds);
  void translate(const SDL_Event& ev);
  void wheel(int notches);
  void resized();
  std::vector<PixelRect> blinkingAreas() const;
  void blinkOnce();

  SDL_Window* window_;
  std::string fontFile_;
  std::string fontFace_;
  std::unique_ptr<CellFont> font_, captionFont_;
  std::unique_ptr<WindowPainter> painter_;
  WindowLayout layout_{};
  std::pair<int, int> sizedFor_{0, 0};  // the cell the window's size was chosen for
  int areaRows_ = 0, areaCols_ = 0;     // the cells it was chosen for
  Pixels pixels_;
  PaintState state_;
  std::deque<InputEvent> events_;
  bool swallowText_ = false;  // the last key press became a key code; its text is not typed
  bool blinking_ = false;     // blinking text shows: the blink timer runs
  double nextBlink_ = 0;
  std::string title_;
  bool active_ = true;
  Tone tone_;
};

}  // namespace terminal
