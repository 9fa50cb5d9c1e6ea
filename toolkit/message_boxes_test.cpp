/*
 * Checks the message boxes for placement, answers, text fitting and what they restore. The boxes
 * with buttons block, so input and whileWaiting checks are queued before the call; the wait box
 * returns at once and is inspected directly, then closed with RSTENV. Expected positions follow
 * from a screen of 25 rows by 85 columns.
 */
#include "toolkit/message_boxes.h"

#include "core/cp850.h"
#include "testing/screen_fixture.h"
#include "toolkit/screen.h"

namespace toolkit {
namespace {

using namespace core::literals;
using terminal::kEnter;
using terminal::kEsc;
using MessageBoxesTest = testkit::ScreenTest;

// With n up to 9 every text has seven characters, so all lines of a box start in the same column.
std::vector<std::string> lines(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back("linha " + std::to_string(i));
  return out;
}

std::array<int, 4> corners(const terminal::Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

TEST_F(MessageBoxesTest, BoxesAreCentredByTheirNumberOfLines) {
  struct Case {
    // The top row is (25 - (n + 8)) / 2 rounded down, so two and three lines share row 7: 15 / 2
    // and 14 / 2.
    int n, top;
  } cases[] = {{1, 8}, {2, 7}, {3, 7}, {4, 6}};
  for (const auto& c : cases) {
    // One line goes through the single-text constructor and the others through the list, so both
    // ways in are covered.
    const MessageText message = c.n == 1 ? MessageText("linha 1") : MessageText(lines(c.n));
    // Question box: lines from column 18, buttons at 26 and 46 on row top + 3 + n.
    whileWaiting([&] {
      EXPECT_EQ(corners(term.windowRect(term.topWindow())), (std::array{c.top, 15, c.top + 5 + c.n, 74})) << c.n;
      EXPECT_EQ(text(c.top + 2, 18 + 23, 7), "linha 1") << c.n;
      EXPECT_EQ(text(c.top + 1 + c.n, 18 + 23, 7), "linha " + std::to_string(c.n)) << c.n;
      EXPECT_EQ(text(c.top + 3 + c.n, 32, 7), "[ Sim ]") << c.n;
      // The expected text is UTF-8: "ã" takes two bytes but one screen column, so five columns are
      // read.
      EXPECT_EQ(text(c.top + 3 + c.n, 54, 5), "N\xC3\xA3o ]") << c.n;
    });
    term.click(c.top + 3 + c.n, 47);  // the second button, on its first column
    EXPECT_EQ(MSGBOX2(message), 2) << c.n;

    // Notice box: one button at column 36.
    whileWaiting([&] {
      EXPECT_EQ(corners(term.windowRect(term.topWindow())), (std::array{c.top, 15, c.top + 5 + c.n, 74})) << c.n;
      EXPECT_EQ(text(c.top + 2, 17 + 24, 7), "linha 1") << c.n;
      EXPECT_EQ(text(c.top + 3 + c.n, 42, 6), "[ OK ]") << c.n;
      // The window caption is compared as CP850 bytes, unlike the screen text.
      EXPECT_EQ(term.windowCaption(term.topWindow()), "Atenção!"_cp);
    });
    term.key(kEsc);
    MSGBOX1(message);
    EXPECT_EQ(term.windowCount(), 1);

    // Wait box: stays open.
    const EnvRecord env = MSGBOX(message);
    EXPECT_EQ(corners(term.windowRect(term.topWindow())), (std::array{c.top, 23, c.top + 5 + c.n, 66})) << c.n;
    // The wait box starts its text one row lower than the other two, on top + 3. In its field of
    // 40, seven characters begin after (40 - 7) / 2 = 16 blanks.
    EXPECT_EQ(text(c.top + 3, 25 + 16, 7), "linha 1") << c.n;
    EXPECT_EQ(term.windowCaption(env.window), "Aguarde");
    RSTENV(env);
  }
}

// A one-line question has its top on row 8, its text on row 10 and its buttons on row 12. The
// click at (12, 30) therefore hits the first button, while (10, 30) falls on the text row and
// needs the 's' after it to end the box.
TEST_F(MessageBoxesTest, QuestionBoxAnswers) {
  struct Case {
    const char* name;
    std::function<void(terminal::HeadlessTerminal&)> script;
    int firstFocus;
    int answer;
  } cases[] = {
      {"S", [](auto& t) { t.key('S'); }, 1, 1},
      {"s", [](auto& t) { t.key('s'); }, 1, 1},
      {"Enter on the first button", [](auto& t) { t.key(kEnter); }, 1, 1},
      {"click on Sim", [](auto& t) { t.click(12, 30); }, 1, 1},
      {"N", [](auto& t) { t.key('N'); }, 1, 2},
      {"n", [](auto& t) { t.key('n'); }, 1, 2},
      {"Esc", [](auto& t) { t.key(kEsc); }, 1, 2},
      {"first focus 5 starts on Nao", [](auto& t) { t.key(kEnter); }, 5, 2},
      {"a click outside the buttons does nothing", [](auto& t) { t.click(10, 30).key('s'); }, 1, 1},
  };
  for (const auto& c : cases) {
    c.script(term);
    EXPECT_EQ(MSGBOX2("Deseja realmente sair do programa ?", {.firstFocus = c.firstFocus}), c.answer) << c.name;
    EXPECT_EQ(term.windowCount(), 1) << c.name;
  }
}

TEST_F(MessageBoxesTest, LinesAreCentredInTheirFieldOrCut) {
  const std::string longText(60, 'x');
  const EnvRecord env = MSGBOX(MessageText(std::vector<std::string>{"abc", longText}));
  // Field of 40 from column 25.
  EXPECT_EQ(text(10, 25, 40), std::string(18, ' ') + "abc" + std::string(19, ' '));
  // Reading one column past the field shows that the 60 characters were cut at 40 and did not run
  // on towards the frame.
  EXPECT_EQ(text(11, 25, 41), std::string(40, 'x') + " ");
  RSTENV(env);
}

// The caller of a wait box goes on to work without reading keys, which is when the screen is
// otherwise shown: the box is on the terminal when MSGBOX returns, over no answered question.
TEST_F(MessageBoxesTest, AWaitBoxIsOnTheTerminalAtOnce) {
  term.key('s');
  EXPECT_EQ(MSGBOX2("Deseja realmente emitir ?"), 1);
  const EnvRecord env = MSGBOX("Imprimindo...");
  // shownRow reads what has reached the terminal, so this fails if MSGBOX only draws and does not
  // flush. Row 11 is top 8 + 3.
  EXPECT_NE(term.shownRow(11).find("Imprimindo..."), std::string::npos) << term.shownRow(11);
  // Row 10 held the question's text, so it also shows that the closed box was cleared from the
  // terminal.
  EXPECT_EQ(term.shownRow(10).find("Deseja realmente emitir ?"), std::string::npos) << term.shownRow(10);
  RSTENV(env);
}

TEST_F(MessageBoxesTest, BoxesPutColourAndCursorBack) {
  SETCOLOR("GR+/B");
  SETCURSOR(1);
  SETPOS(4, 7);
  // The colour, cursor shape and position set above must survive both a wait box and a question
  // box; they are read back only after the two have closed.
  const EnvRecord env = MSGBOX("Imprimindo...");
  EXPECT_EQ(SETCURSOR(), 0);
  EXPECT_EQ(attrAt(11, 30), attr("N*/W"));
  RSTENV(env);
  term.key('s');
  EXPECT_EQ(MSGBOX2("Confirma dados ?"), 1);
  EXPECT_EQ(SETCOLOR(), "GR+/B");
  EXPECT_EQ(SETCURSOR(), 1);
  EXPECT_EQ(ROW(), 4);
  EXPECT_EQ(COL(), 7);
}

}  // namespace
}  // namespace toolkit
