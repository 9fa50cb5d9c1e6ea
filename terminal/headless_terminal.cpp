/*
 * Replays a scripted list of input items against simulated time and keeps the screen as text that
 * tests can read. The script calls queue items; nextInput() takes them from the front, moving the
 * manual clock forward instead of sleeping. Typed and mouse items become available kThinkTime
 * after the previous item was taken, type-ahead ones at once. Checkpoints run in the middle of a
 * wait, and a program still waiting after the script ends gets a ScriptExhausted carrying the
 * screen.
 */
#include "terminal/headless_terminal.h"

#include "core/cp850.h"

namespace terminal {

HeadlessTerminal::HeadlessTerminal() {
  // A manual clock that is already installed is shared, so the test and the terminal move the same
  // time; otherwise one is created and installed.
  clock_ = dynamic_cast<core::ManualClock*>(&core::clock());
  if (!clock_) {
    ownClock_ = std::make_unique<core::ManualClock>();
    clock_ = ownClock_.get();
    core::setClock(clock_);
  }
  lastTaken_ = clock_->monotonicSeconds();
}

HeadlessTerminal::~HeadlessTerminal() {
  // Only its own clock is taken out, and only if still installed; a clock set by someone else
  // since then stays.
  if (ownClock_ && &core::clock() == ownClock_.get()) core::setClock(nullptr);
}

// ---- Script -----------------------------------------------------------------------------

HeadlessTerminal& HeadlessTerminal::add(Item item) {
  script_.push_back(std::move(item));
  return *this;
}

HeadlessTerminal& HeadlessTerminal::key(int code) {
  return add(Item{InputEvent{InputEvent::Type::Key, code}, nullptr, false});
}

HeadlessTerminal& HeadlessTerminal::keys(std::string_view cp850text) {
  // Read as unsigned so that accented letters give codes from 128 to 255 rather than negative
  // ones.
  for (unsigned char c : cp850text) key(c);
  return *this;
}

HeadlessTerminal& HeadlessTerminal::typeAhead(int code) {
  return add(Item{InputEvent{InputEvent::Type::Key, code}, nullptr, true});
}

HeadlessTerminal& HeadlessTerminal::hangUp(int signal) {
  return add(Item{InputEvent{InputEvent::Type::HangUp, signal}, nullptr, true});
}

HeadlessTerminal& HeadlessTerminal::press(int row, int col, int button) {
  // Remembered while the script is being built, so the next release() names the same button.
  lastButton_ = button;
  return add(Item{InputEvent{InputEvent::Type::MouseDown, 0, button, row, col}, nullptr, false});
}

HeadlessTerminal& HeadlessTerminal::drag(int row, int col) {
  return add(Item{InputEvent{InputEvent::Type::MouseMove, 0, 0, row, col}, nullptr, false});
}

HeadlessTerminal& HeadlessTerminal::release(int row, int col) {
  return add(Item{InputEvent{InputEvent::Type::MouseUp, 0, lastButton_, row, col}, nullptr, false});
}

HeadlessTerminal& HeadlessTerminal::click(int row, int col, int button) {
  return press(row, col, button).release(row, col);
}

// Answers a wait at once with the same empty event a timeout gives, but without moving the clock.
HeadlessTerminal& HeadlessTerminal::emptyMessage() { return add(Item{InputEvent{}, nullptr, true}); }

// The function runs when the program next waits for input and this item's turn has come, so it
// sees the screen as left by the items before it.
HeadlessTerminal& HeadlessTerminal::checkpoint(std::function<void()> fn) {
  return add(Item{InputEvent{}, std::move(fn), false});
}

// ---- Input ------------------------------------------------------------------------------

// Far more timed waits than any screen makes on its own (a minute's wait for a lock polls a
// few thousand times), few enough to stop a runaway test in a moment.
constexpr long kIdleWaitLimit = 200000;

double HeadlessTerminal::availableAt() const {
  return lastTaken_ + (script_.front().typeAhead ? 0.0 : kThinkTime);
}

// An item due at 10.5 with the clock at 10.0 is not reached by a 0.2 s wait, which returns empty
// at 10.2. A wait ending exactly at 10.5 does get it.
InputEvent HeadlessTerminal::nextInput(std::optional<double> timeoutSeconds) {
  for (;;) {
    const double now = clock_->monotonicSeconds();
    if (script_.empty()) {
      // Zero-length waits never move the clock, so a polling loop is stopped by count, not by
      // time. exhausted() always throws, so the timeout read below is present.
      if (!timeoutSeconds || ++idleWaits_ > kIdleWaitLimit) exhausted();
      clock_->advance(*timeoutSeconds);
      return InputEvent{};
    }
    idleWaits_ = 0;
    const double at = availableAt();
    if (at > now) {
      if (timeoutSeconds && now + *timeoutSeconds < at) {
        clock_->advance(*timeoutSeconds);
        return InputEvent{};
      }
      clock_->advance(at - now);
    }
    Item item = std::move(script_.front());
    // Taken off before it runs, so a checkpoint that itself reads input or adds to the script does
    // not meet itself again.
    script_.pop_front();
    lastTaken_ = clock_->monotonicSeconds();
    if (!item.checkpoint) return item.event;
    item.checkpoint();
    // The checkpoint took no input: the rest of the wait continues from here.
    if (timeoutSeconds) {
      // Only time up to the checkpoint is charged: a 1 s wait begun at 10.0 with a checkpoint at
      // 10.3 goes on for 0.7 s.
      double left = *timeoutSeconds - (lastTaken_ - now);
      if (left <= 0) return InputEvent{};
      timeoutSeconds = left;
    }
  }
}

void HeadlessTerminal::exhausted() const {
  std::string message = "the script is exhausted while the program waits for " + waitReason() +
                        "; the screen:\n" + screenText();
  throw ScriptExhausted(message);
}

// ---- Screen -----------------------------------------------------------------------------

std::vector<std::string> HeadlessTerminal::dump() const {
  std::vector<std::string> out;
  for (int r = 0; r < rows(); ++r) out.push_back(row(r));
  return out;
}

std::string HeadlessTerminal::row(int r) const { return text(r, 0, cols()); }

std::string HeadlessTerminal::text(int row, int col, int len) const {
  std::string bytes;
  // Stops at the right edge, so a long request gives a shorter text. Columns are counted in cells;
  // the UTF-8 result may have more bytes.
  for (int c = col; c < col + len && c < cols(); ++c) bytes.push_back(static_cast<char>(cellAt(row, c).ch));
  return core::cp850ToUtf8(bytes);
}

namespace {

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    // Three bytes reach up to U+FFFF: U+2500 becomes E2 94 80.
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

}  // namespace

// Composes the current cells anew, so it shows the glyphs ScreenComposer chooses, where row()
// gives the plain cell characters.
std::string HeadlessTerminal::composedRow(int r) const {
  const std::vector<ShownCell> cells = composer_.compose(*this);
  std::string out;
  if (r < 0 || r >= rows()) return out;
  for (int c = 0; c < cols(); ++c) appendUtf8(out, cells[static_cast<std::size_t>(r) * cols() + c].ch);
  return out;
}

void HeadlessTerminal::present() {
  ++presents_;
  // Keeps a copy of the cells as presented; later writes change row() but not shownRow() until the
  // next present().
  shown_.resize(static_cast<std::size_t>(rows()));
  for (int r = 0; r < rows(); ++r) {
    std::string& line = shown_[static_cast<std::size_t>(r)];
    line.clear();
    for (int c = 0; c < cols(); ++c) line.push_back(static_cast<char>(cellAt(r, c).ch));
  }
}

std::string HeadlessTerminal::shownRow(int r) const {
  if (r < 0 || r >= static_cast<int>(shown_.size())) return {};
  return core::cp850ToUtf8(shown_[static_cast<std::size_t>(r)]);
}

std::string HeadlessTerminal::screenText() const {
  std::string out;
  for (const auto& line : dump()) out += line + "\n";
  return out;
}

}  // namespace terminal
