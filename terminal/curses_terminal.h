// The terminal for people: the window model shown on a real text terminal through ncursesw.
//
// Input is read raw from the terminal and decoded by KeyDecoder (ESC alone waits 25 ms for a
// following byte); waits block in poll() on the terminal and a self-pipe that SIGWINCH
// and SIGHUP/SIGTERM write to, so an idle program uses no CPU. Output is composed by
// ScreenComposer and drawn by difference. The terminal is given back on every way out:
// restore(), normal exit, and the fatal signals, which restore and then re-raise. SIGHUP and
// SIGTERM are not fatal here: the wait reports them as a hang-up, whose handler runs the
// program's normal exit.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "terminal/key_decoder.h"
#include "terminal/screen_composer.h"
#include "terminal/terminal.h"

namespace terminal {

class CursesTerminal : public Terminal {
 public:
  static constexpr int kMinRows = 25;
  static constexpr int kMinCols = 85;
  static constexpr int kEscapeDelayMs = 25;

  // Takes over the terminal on standard input and output; nothing, with the reason in `why`,
  // when the terminal's type is not known or another one is open (one may exist at a time).
  static std::unique_ptr<CursesTerminal> open(std::string& why);
  ~CursesTerminal() override;

  void restore() override;
  void beep(int hertz) override;  // the terminal's bell

 protected:
  InputEvent nextInput(std::optional<double> timeoutSeconds) override;
  void present() override;
  void showTerminalError(std::string_view message) override;

 private:
  CursesTerminal();  // after open() has started curses on the terminal
  enum class Ready { Timeout, Input, Resize, HangUp };
  Ready waitReady(int timeoutMs);
  bool readBytes();  // false on hang-up
  InputEvent hangUpEvent() const;
  void decodePending(KeyDecoder::MoreBytes more);
  void handleResize();
  void draw();
  void drawTooSmall();
  void drawError();
  void putCell(int row, int col, const ShownCell& cell);
  int colorPair(std::uint8_t attr, bool& bold, bool& reverse);
  void updateTitle();
  void waitForSize();
  void loadTerminfoKeys();

  KeyDecoder decoder_;
  std::string pending_;  // bytes of an unfinished sequence
  std::deque<InputEvent> events_;
  double lastByteAt_ = 0;
  int colors_ = 0;
  std::map<std::pair<int, int>, int> pairs_;  // (fg, bg) -> curses pair
  int nextPair_ = 1;
  std::unique_ptr<ScreenComposer> composer_;
  std::string title_;
  std::string errorMessage_;
  bool active_ = false;
  bool hungUp_ = false;
};

}  // namespace terminal
