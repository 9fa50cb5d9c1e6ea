/*
 * Lays out the three message boxes from the screen size and the number of text lines. Each opens a
 * window, writes its lines centred in a fixed field and hides the cursor. MSGBOX then returns the
 * saved environment for the caller to restore, while the other two run their buttons and restore
 * it themselves before returning.
 */
#include "toolkit/message_boxes.h"

#include "core/cp850.h"
#include "terminal/terminal.h"
#include "toolkit/buttons.h"
#include "toolkit/screen.h"

namespace toolkit {

using namespace core::literals;

namespace {

constexpr int kButtonWidth = 18;
constexpr int kGreyButtons = 2;

// A default MessageText holds one empty line, so it counts as 1.
int lineCount(const MessageText& text) { return static_cast<int>(text.lines.size()); }

// Every box is centred vertically by its number of lines.
int topRow(int n) { return (H() - (n + 8)) / 2; }

// Line i (from 1) at row firstRow + i.
void writeLines(const MessageText& text, int firstRow, int col, int width, std::string_view color) {
  auto& t = terminal::term();
  const auto attr = t.attrOf(color);
  // Padding to the full width makes every line cover its whole field, and a longer text is cut to
  // it.
  for (int i = 1; i <= lineCount(text); ++i) t.writeAt(firstRow + i, col, core::padCentred(text.lines[i - 1], width), attr);
}

// The box's window, titled and coloured as its options say.
template <class BoxOptions>
EnvRecord boxWindow(int top, int left, int bottom, int right, const BoxOptions& o) {
  return WIN(top, left, bottom, right, {.title = o.title, .titleColor = o.titleColor, .boxColor = o.boxColor});
}

}  // namespace

EnvRecord MSGBOX(const MessageText& text, const WaitBoxOptions& o) {
  const int n = lineCount(text), top = topRow(n);
  EnvRecord env = boxWindow(top, W() - 62, top + 5 + n, W() - 19, o);
  writeLines(text, top + 2, W() - 60, 40, o.textColor);
  // Comes after the window is opened, so that RSTENV can bring back the cursor the caller had.
  SETCURSOR(0);
  terminal::term().flush();  // the caller goes on to work without reading keys: show it now
  return env;
}

void MSGBOX1(const MessageText& text, const NoticeBoxOptions& o) {
  const int n = lineCount(text), top = topRow(n);
  ButtonSet buttons = NEWBUTTON();
  // The button row leaves one blank row under the last line: with n = 1 and top = 8, the text is
  // on row 10 and the button on row 12.
  ADDBUTTON(buttons, top + 3 + n, W() - 49, kButtonWidth, o.caption, {.escape = true});
  const EnvRecord env = boxWindow(top, W() - 70, top + 5 + n, W() - 11, o);
  writeLines(text, top + 1, W() - 68, 56, o.textColor);
  SETCURSOR(0);
  PROCBUTTON(buttons, kGreyButtons, 1);
  RSTENV(env);
}

int MSGBOX2(const MessageText& text, const QuestionBoxOptions& o) {
  const int n = lineCount(text), top = topRow(n);
  ButtonSet buttons = NEWBUTTON();
  ADDBUTTON(buttons, top + 3 + n, W() - 59, kButtonWidth, o.caption1, {.escape = o.escButton == 1});
  // An escButton other than 1 or 2 marks neither button for Esc.
  ADDBUTTON(buttons, top + 3 + n, W() - 39, kButtonWidth, o.caption2, {.escape = o.escButton == 2});
  const EnvRecord env = boxWindow(top, W() - 70, top + 5 + n, W() - 11, o);
  writeLines(text, top + 1, W() - 67, 54, o.textColor);
  SETCURSOR(0);
  // The answer is kept so the window can be closed before returning. A firstFocus of 5 becomes 2,
  // the last button.
  const int pressed = PROCBUTTON(buttons, kGreyButtons, std::min(o.firstFocus, 2));
  RSTENV(env);
  return pressed;
}

}  // namespace toolkit
