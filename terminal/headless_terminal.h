// The terminal in memory, for tests: the screen is kept as cells, input comes from a script.
//
// Time is virtual. The terminal runs on a core::ManualClock (the one installed, or its own,
// installed for its lifetime); no wait ever sleeps, a timed wait advances the clock. Each
// scripted item becomes available a fixed think time after the previous item was taken, so a
// short pause of the program (a button press shown for 0.1 s) does not take the next key;
// typeAhead items are available at once. When the program waits with no time limit and the
// script is exhausted, the wait throws ScriptExhausted instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "terminal/screen_composer.h"
#include "terminal/terminal.h"

namespace terminal {

class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeadlessTerminal : public Terminal {
 public:
  static constexpr double kThinkTime = 0.5;

  HeadlessTerminal();
  ~HeadlessTerminal() override;

  // Script. Each call appends one or more items; all answer *this for chaining.
  HeadlessTerminal& key(int code);
  HeadlessTerminal& keys(std::string_view cp850text);  // one item per character
  HeadlessTerminal& typeAhead(int code);                // available as soon as the previous is taken
  HeadlessTerminal& press(int row, int col, int button = 1);
  HeadlessTerminal& drag(int row, int col);              // pointer moves (button held or not)
  HeadlessTerminal& release(int row, int col);           // releases the last pressed button
  HeadlessTerminal& click(int row, int col, int button = 1);
  // A window message that brings the program nothing (a key press whose character follows in
  // a message of its own), available at once like typeAhead.
  HeadlessTerminal& emptyMessage();
  // The session ends (the terminal closed, or the signal given: SIGHUP, SIGTERM), as soon as the
  // previous item was taken, like typed-ahead keys: also seen by a program that only takes the
  // input ready without waiting (Terminal::takeReadyInput).
  HeadlessTerminal& hangUp(int signal = 0);
  // Runs fn when the program, reading input, reaches this point of the script.
  HeadlessTerminal& checkpoint(std::function<void()> fn);
  std::size_t scriptLeft() const { return script_.size(); }

  // The composed screen as UTF-8 text.
  std::vector<std::string> dump() const;
  std::string row(int r) const;
  std::string text(int row, int col, int len) const;
  std::string screenText() const;  // dump() joined with line feeds
  std::uint8_t attrAt(int row, int col) const { return cellAt(row, col).attr; }

  // The row as a text terminal shows it now: frames, captions, key caps, decorations in text.
  std::string composedRow(int r) const;
  std::string title() const { return ScreenComposer::title(*this); }
  // The row's text as it was when the screen was last shown (present), not as it is now.
  std::string shownRow(int r) const;

  // Messages the terminal showed in its own error box, oldest first.
  const std::vector<std::string>& terminalErrors() const { return errors_; }
  // The pitch of each tone asked for, oldest first.
  const std::vector<int>& beeps() const { return beeps_; }
  void beep(int hertz) override { beeps_.push_back(hertz); }

  int desktopWidthPixels() const override { return desktopWidth_; }
  void setDesktopWidthPixels(int px) { desktopWidth_ = px; }

  core::ManualClock& clock() { return *clock_; }
  int presentCount() const { return presents_; }

 protected:
  InputEvent nextInput(std::optional<double> timeoutSeconds) override;
  void present() override;
  void showTerminalError(std::string_view message) override { errors_.emplace_back(message); }

 private:
  struct Item {
    InputEvent event;
    std::function<void()> checkpoint;
    bool typeAhead = false;
  };
  HeadlessTerminal& add(Item item);
  double availableAt() const;
  [[noreturn]] void exhausted() const;

  std::deque<Item> script_;
  double lastTaken_ = 0;
  // Timed waits answered in a row with nothing left to give: a program that keeps waiting in
  // a loop after its test's script ran out is stopped (see nextInput) instead of looping on.
  long idleWaits_ = 0;
  int lastButton_ = 1;
  int desktopWidth_ = 1024;
  int presents_ = 0;
  std::vector<std::string> shown_;  // rows in code page 850 at the last present
  mutable ScreenComposer composer_;
  std::vector<std::string> errors_;
  std::vector<int> beeps_;
  std::unique_ptr<core::ManualClock> ownClock_;
  core::ManualClock* clock_ = nullptr;
};

}  // namespace terminal
