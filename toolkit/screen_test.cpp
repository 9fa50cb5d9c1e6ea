/*
 * Drives the output wrappers and reads the result back as text, attributes, cursor position and
 * pointer state. Most cases use the fixture's terminal; the plain-screen case installs a
 * HeadlessTerminal of its own, because it compares what the terminal has shown with what was
 * written, before and after DESKTOP. Expected columns follow from the lengths of the texts, since
 * each write starts where the cursor was left.
 */
#include "toolkit/screen.h"

#include "core/cp850.h"
#include "testing/screen_fixture.h"
#include "toolkit/centra.h"

namespace toolkit {
namespace {

using ScreenTest = testkit::ScreenTest;
using core::Value;
using namespace core::literals;

TEST_F(ScreenTest, KtqoutWritesOneToFiveValuesOnTheNextLineAndNothingOtherwise) {
  struct Case {
    std::vector<Value> values;
    std::string line;  // row 6 from column 0; empty: nothing written, cursor unmoved
  } cases[] = {
      {{}, ""},
      {{"Sucesso..."}, "Sucesso..."},
      {{"a", Value::number(12, 4, 1), true}, "a 12.0 T"},
      {{"1", "2", "3", "4", "5"}, "1 2 3 4 5"},
      {{"1", "2", "3", "4", "5", "6"}, ""},
  };
  for (const auto& c : cases) {
    // Clears the previous case's row 6, which would otherwise fail the check for ten blanks.
    KTSCROLL();
    SETPOS(5, 3);
    KTQOUT(c.values);
    if (c.line.empty()) {
      EXPECT_EQ(ROW(), 5);
      EXPECT_EQ(COL(), 3);
      EXPECT_EQ(text(6, 0, 10), std::string(10, ' '));
    } else {
      EXPECT_EQ(text(6, 0, static_cast<int>(c.line.size())), c.line);
      EXPECT_EQ(ROW(), 6);
    }
  }
}

// The loading screen has no key reads between its lines; each must reach the terminal as it is
// written. On the desktop the screen is shown when the program waits.
TEST(PlainScreenTest, EachWriteBeforeTheDesktopIsShownAtOnce) {
  terminal::HeadlessTerminal t;
  terminal::setTerminal(&t);
  resetKt();
  KTSCROLL();
  SETPOS(0, 0);
  CENTRA(0, "titulo");
  EXPECT_EQ(t.shownRow(0).substr(37, 6), "titulo");
  KTQOUT({"Carregando bancos de dados..."});
  EXPECT_EQ(t.shownRow(1).substr(0, 29), "Carregando bancos de dados...");
  KTDEVOUT("1 mercadoria");
  // The line above is 29 characters long, so this text starts at column 29 and the next one at 29
  // + 12 = 41.
  EXPECT_EQ(t.shownRow(1).substr(29, 12), "1 mercadoria");
  KTQQOUT({"!"});
  EXPECT_EQ(t.shownRow(1).substr(41, 1), "!");
  KTQOUT({"Sucesso..."});
  EXPECT_EQ(t.shownRow(2).substr(0, 10), "Sucesso...");

  DESKTOP({.title = "Teste"});
  // Taken after DESKTOP, so that only the two writes below could raise the count.
  const int shown = t.presentCount();
  KTDEVOUT("texto");
  KTQOUT({"linha"});
  EXPECT_EQ(t.presentCount(), shown);
  // The terminal is a local of this test, so the global pointer must let go of it before it is
  // destroyed.
  terminal::setTerminal(nullptr);
}

TEST_F(ScreenTest, DevoutWritesInTheGivenOrCurrentColourAndShowsThePointer) {
  SETCOLOR("W/B");
  SETPOS(4, 10);
  term.showPointer(false);
  KTDEVOUT("Nome:", "GR+/R");
  KTDEVOUT(" x");
  KTQQOUT({"ab", Value::number(7, 3, 0)});
  // Columns 10-14 hold "Nome:", 15-16 " x", 17-18 "ab" and 19-21 the number padded to width 3,
  // which leaves the cursor at 22.
  EXPECT_EQ(text(4, 10, 12), "Nome: xab  7");
  EXPECT_EQ(attrAt(4, 10), attr("GR+/R"));
  EXPECT_EQ(attrAt(4, 15), attr("W/B"));
  EXPECT_EQ(COL(), 22);
  EXPECT_TRUE(term.pointerShown());
}

TEST_F(ScreenTest, DevoutpiFormatsByThePicture) {
  SETPOS(2, 0);
  KTDEVOUTPI(Value::number(1234.5, 10, 2), "99,999.99");
  EXPECT_EQ(text(2, 0, 9), " 1,234.50");
  SETPOS(3, 0);
  KTDEVOUTPI(Value::number(1234567.8, 15, 2), "@E 999,999,999,999.99");
  EXPECT_EQ(text(3, 0, 18), "      1.234.567,80");
}

TEST_F(ScreenTest, SaveAndRestoreAndScrollClear) {
  SETPOS(3, 3);
  KTDEVOUT("abc", "W/B");
  const std::string saved = KTSAVESCREEN(3, 3, 4, 5);
  // Two rows of three cells at two bytes each: 2 * 3 * 2 = 12.
  EXPECT_EQ(saved.size(), 12u);
  KTSCROLL(3, 3, 4, 5);
  EXPECT_EQ(text(3, 3, 3), "   ");
  KTRESTSCREEN(3, 3, 4, 5, saved);
  EXPECT_EQ(text(3, 3, 3), "abc");
  EXPECT_EQ(attrAt(3, 4), attr("W/B"));
}

TEST_F(ScreenTest, DispboxDrawsTheFramesTheApplicationPasses) {
  KTDISPBOX(3, 46, 5, 69, "┌─┐│┘─└│"_cp, "W/N");
  KTDISPBOX(7, 46, 9, 50, 1);
  KTDISPBOX(11, 46, 13, 50, 2);
  EXPECT_EQ(text(3, 46, 3), "┌──");
  EXPECT_EQ(text(5, 68, 2), "─┘");
  EXPECT_EQ(attrAt(4, 46), attr("W/N"));
  EXPECT_EQ(text(7, 46, 2), "┌─");
  EXPECT_EQ(text(11, 46, 2), "╔═");
}

}  // namespace
}  // namespace toolkit
