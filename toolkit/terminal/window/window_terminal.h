// The terminal for people at a graphical desktop: the window model shown in a window of its
// own (SDL2), drawn on pixels by WindowPainter in a fixed-pitch font with every code page 850
// glyph. Child windows show above the main one with their own caption bars, decorations are
// real 3D borders and scaled pictures, and the main window's caption is the window's title.
//
// The window opens at start-up (the plain 80-column screen) and follows the grid size and the
// font cell the program sets. Waits block in SDL's event wait, so an idle program uses no
// processor time; only blinking text, while blinking is switched on and such text shows,
// wakes it twice a second. Closing the window is a hang-up: the program's normal exit runs.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "toolkit/terminal/terminal.h"
#include "toolkit/terminal/window/cell_font.h"
#include "toolkit/terminal/window/window_layout.h"
#include "toolkit/terminal/window/window_painter.h"

struct SDL_Window;
union SDL_Event;

namespace terminal {

class WindowTerminal : public Terminal {
 public:
  // Opens the window; nothing, with the reason in `why`, when there is no display to open it
  // on or no monospace font. Only one may exist at a time.
  static std::unique_ptr<WindowTerminal> open(std::string& why);
  ~WindowTerminal() override;

  int desktopWidthPixels() const override;
  void restore() override;

  // What the window shows now (tests and screenshots of the program read it).
  const Pixels& pixels() const { return pixels_; }
  const WindowLayout& layout() const { return layout_; }

 protected:
  InputEvent nextInput(std::optional<double> timeoutSeconds) override;
  void present() override;
  void showTerminalError(std::string_view message) override;

 private:
  WindowTerminal(SDL_Window* window, std::string fontFile);
  bool followSettings();  // font, layout and window size after the program's settings
  void centre();
  void show();
  void blit();
  void translate(const SDL_Event& ev);
  bool blinkingShown() const;

  SDL_Window* window_;
  std::string fontFile_;
  std::string fontFace_;
  std::unique_ptr<CellFont> font_, captionFont_;
  std::unique_ptr<WindowPainter> painter_;
  WindowLayout layout_{};
  bool laidOut_ = false;
  Pixels pixels_;
  PaintState state_;
  std::deque<InputEvent> events_;
  bool swallowText_ = false;  // the last key press became a key code; its text is not typed
  bool blinking_ = false;     // blinking text shows: the blink timer runs
  double nextBlink_ = 0;
  std::string title_;
  bool active_ = true;
};

}  // namespace terminal
