/*
 * Draws sets of push buttons and runs the modal loop that moves the focus among them until one is
 * pressed. Callers fill a shared set with ADDBUTTON, then pass it to SHOWBUTTON for a still
 * picture or to PROCBUTTON, whose ButtonLoop works on that same vector. Each event goes from
 * WAITSTATE to onEvent, which moves the focus or calls press, and a non-zero answer ends the loop.
 * Button numbers count from 1, with 0 for none, while the vector counts from 0.
 */
#include "toolkit/buttons.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/events.h"
#include "toolkit/hot_key.h"
#include "toolkit/menus.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace toolkit {

namespace {

constexpr terminal::Wait kPressPause = terminal::Wait::upTo(0.1);  // a pressed button stays down

enum class State { Normal = 1, Focused = 2, Pressed = 3 };

struct ButtonColors {
  const char* text;
  const char* textDisabled;
  const char* bracketNormal;
  const char* bracketFocused;
  const char* hot;
  const char* hotDisabled;
  const char* message;
};

// Any number but 2 gets the dark colours.
const ButtonColors& colorsOf(int colorSet) {
  static const ButtonColors kDark{"W+*/N", "W*/N", "N+*/N", "W+*/N", "GR+*/N", "W*/N", "R*/W"};
  // The normal brackets are W on W, so they vanish into the face until the button is focused.
  static const ButtonColors kGrey{"N/W", "N+/W", "W/W", "N/W", "W+/W", "N+/W", "R*/W"};
  return colorSet == 2 ? kGrey : kDark;
}

std::size_t findIgnoringCase(std::string_view text, char c) {
  const auto u = core::upper(static_cast<unsigned char>(c));
  for (std::size_t i = 0; i < text.size(); ++i)
    if (core::upper(static_cast<unsigned char>(text[i])) == u) return i;
  return std::string_view::npos;
}

// A button at rest stands raised; focused or pressed it is sunk.
void draw(const Button& b, State state, int colorSet) {
  const bool raised = state == State::Normal;
  const ButtonColors& c = colorsOf(colorSet);
  std::string text = core::padCentred(TEXTMENU(b.caption), b.width - 3);
  // The pressed text moves one column right, and the brackets and hot key, placed from it below,
  // move along. The max keeps a width under 4 from turning into a huge unsigned length.
  if (state == State::Pressed) text = (" " + text).substr(0, std::max(0, b.width - 4));
  const auto hot = findIgnoringCase(text, b.hotKey);
  const auto firstChar = text.find_first_not_of(' ');
  const int s = firstChar == std::string::npos ? 0 : static_cast<int>(firstChar);
  // The "&" counted in the caption's size is not drawn, so + 2 leaves one blank before "]".
  // "&Gravar" at column 30, 18 wide: s = 4, e = 4 + 7 + 2 = 13, brackets at 34 and 43.
  const int e = s + static_cast<int>(b.caption.size()) + 2;
  const terminal::Rect frame{b.row, b.col + 1, b.row, b.col + b.width - 1};
  auto& t = terminal::term();
  if (raised) {
    addRaisedFrame(LASTWINDOW(), frame);
    t.drawRaisedBox(LASTWINDOW(), frame);  // covers a focus frame drawn before
  } else {
    // Pending repaints (a window just opened) run first, or they would wipe this frame at once.
    t.keyPending();
    t.drawRecessedBox(LASTWINDOW(), frame);
  }
  // The text is width - 3 long at rest; the two blanks stretch it over the whole frame, col + 1 to
  // col + width - 1.
  writeIn(b.row, b.col + 1, " " + text + " ", b.enabled ? c.text : c.textDisabled);
  if (hot != std::string::npos)
    writeIn(b.row, b.col + 2 + static_cast<int>(hot), std::string(1, b.hotKey), b.enabled ? c.hot : c.hotDisabled);
  const char* bracket = state == State::Normal ? c.bracketNormal : c.bracketFocused;
  writeIn(b.row, b.col + s, "[", bracket);
  writeIn(b.row, b.col + e, "]", bracket);
}

// A button hit by a mouse cell: 1-based, 0 when none.
int hitButton(const std::vector<Button>& set, int row, int col) {
  // The hit area includes column col, left of the frame: column 10 with width 18 takes 10 to 27.
  // Disabled buttons are hit too.
  for (std::size_t i = 0; i < set.size(); ++i) {
    const Button& b = set[i];
    if (b.row == row && b.col <= col && col <= b.col + b.width - 1) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Refers to the caller's vector, which must outlive the loop.
class ButtonLoop {
 public:
  ButtonLoop(std::vector<Button>& set, int colorSet) : set_(set), colorSet_(colorSet) {}
  int run(int first);

 private:
  int count() const { return static_cast<int>(set_.size()); }
  void showFocus() {
    const Button& b = set_[current_ - 1];
    draw(b, State::Focused, colorSet_);
    if (b.message) DWNMSG(*b.message, colorsOf(colorSet_).message);
  }
  void hideFocus() { draw(set_[current_ - 1], State::Normal, colorSet_); }
  // A number outside the set leaves the focus alone.
  void focusTo(int n) {
    if (n < 1 || n > count()) return;
    hideFocus();
    current_ = n;
    showFocus();
  }
  void step(int dir) {
    hideFocus();
    // Adding count() keeps the dividend from going negative: of 3 buttons, back from 1 gives (0 -
    // 1 + 3) % 3 + 1 = 3. Disabled buttons are not skipped.
    current_ = (current_ - 1 + dir + count()) % count() + 1;
    showFocus();
  }
  void press(int n);
  // Answers the number of the button pressed by the event, 0 when none was.
  int onEvent(const Event& e);

  std::vector<Button>& set_;
  int colorSet_;
  // Stays within 1 to count(), as set_[current_ - 1] is read without a check.
  int current_ = 1;
};

// A key typed while the button is down is taken and lost.
void pause() { terminal::term().readKey(kPressPause); }

void ButtonLoop::press(int n) {
  const Button b = set_[n - 1];  // a copy: the action may change the set
  draw(b, State::Pressed, colorSet_);
  pause();
  draw(b, State::Focused, colorSet_);
  // Runs between the two pauses, with the button drawn focused, and before the loop answers.
  if (b.action) b.action();
  pause();
  draw(b, State::Normal, colorSet_);
}

int ButtonLoop::onEvent(const Event& e) {
  if (e.type == Event::Key) {
    // Hot keys come before the navigation keys and do not look at enabled; Enter and Esc do.
    for (int i = 1; i <= count(); ++i) {
      if (matchesHotKey(set_[i - 1].hotKey, e.key)) {
        focusTo(i);
        press(i);
        return i;
      }
    }
    switch (e.key) {
      case terminal::kLeft:
      case terminal::kShiftTab:
      case terminal::kUp: step(-1); return 0;
      case terminal::kRight:
      case terminal::kTab:
      case terminal::kDown: step(1); return 0;
      case terminal::kEsc:
        for (int i = 1; i <= count(); ++i) {
          if (!set_[i - 1].escape) continue;
          // The first button marked escape decides: when it is disabled, the search stops and Esc
          // does nothing.
          if (!set_[i - 1].enabled) return 0;
          focusTo(i);
          press(i);
          return i;
        }
        return 0;
      case terminal::kEnter:
        if (!set_[current_ - 1].enabled) return 0;
        press(current_);
        return current_;
      default: return 0;
    }
  }
  const int hit = hitButton(set_, e.row, e.col);
  if (hit == 0) return 0;
  // The button under the release is the one pressed, wherever the mouse button went down.
  if (e.type == Event::Release) {
    focusTo(hit);
    press(hit);
    return hit;
  }
  if (hit != current_) focusTo(hit);
  return 0;
}

int ButtonLoop::run(int first) {
  const int shape = SETCURSOR(0);
  for (const auto& b : set_) draw(b, State::Normal, colorSet_);
  current_ = first >= 1 && first <= count() ? first : 1;
  // Moves on to the next enabled button, wrapping at the end; tries bounds the search to one round
  // when none is enabled.
  for (int tries = 0; tries < count() && !set_[current_ - 1].enabled; ++tries) current_ = current_ % count() + 1;
  int pressed = 0;
  while (pressed == 0) {
    showFocus();
    pressed = onEvent(WAITSTATE());
  }
  SETCURSOR(shape);
  return pressed;
}

}  // namespace

ButtonSet NEWBUTTON() { return std::make_shared<std::vector<Button>>(); }

void ADDBUTTON(const ButtonSet& set, int row, int col, int width, std::string_view caption,
               const ButtonOptions& options) {
  Button b;
  b.caption = withAmpersand(caption);
  // The option is only a view, so the button keeps its own copy of the text.
  if (options.message) b.message = std::string(*options.message);
  b.action = options.action ? options.action : std::function<void()>(NRET);
  b.enabled = options.enabled;
  b.escape = options.escape;
  b.row = row;
  b.col = col;
  // Read from the stored caption, which has its "&" by now: "Voltar" became "&Voltar" and gives
  // 'V'.
  b.hotKey = hotKeyOf(b.caption);
  b.width = width;
  set->push_back(std::move(b));
}

void SHOWBUTTON(const ButtonSet& set, int colorSet) {
  for (const auto& b : *set) draw(b, State::Normal, colorSet);
}

int PROCBUTTON(const ButtonSet& set, std::optional<int> colorSet, std::optional<int> first) {
  ROUTINE("PROCBUTTON");
  ButtonLoop loop(*set, colorSet.value_or(1));
  return loop.run(first.value_or(1));
}

}  // namespace toolkit
