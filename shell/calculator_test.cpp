/*
 * Runs CALCU on the headless terminal of the fixture. Keys and checkpoints are queued first, then
 * the call works through them, so a script has to end with a key that closes the calculator. What
 * appears while the window is open is copied to locals by the checkpoints and compared after the
 * call, when the window is gone.
 */
#include "shell/calculator.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/cp850.h"
#include "terminal/keys.h"
#include "testing/screen_fixture.h"
#include "toolkit/events.h"
#include "toolkit/form_reader.h"
#include "toolkit/menus.h"

namespace shell {
namespace {

using terminal::kEnter;
using terminal::kEsc;
using terminal::kF10;

class CalculatorTest : public testkit::ScreenTest {
 protected:
  // With F10 bound to CALCU, the calculator can be opened from inside a form, and pressed again
  // while it is already open.
  CalculatorTest() {
    toolkit::resetFormReader();
    toolkit::setKeyHandler(kF10, [](const std::string&, int, const std::string&) { CALCU(); });
  }
  void type(std::string_view text) {
    // Through unsigned char, a character above 127 stays a positive key code even where char is
    // signed.
    for (char c : text) term.key(static_cast<unsigned char>(c));
  }
};

// The first visit computes 25/2 and T types the 12.5 into the price; the second leaves the total
// at 0, so the name must keep its 20 blanks.
TEST_F(CalculatorTest, TransferTypesTheTotalIntoTheFieldBeingEdited) {
  core::Value price = core::Value::number(0, 8, 2);
  core::Value name = core::Value(std::string(20, ' '));
  toolkit::GetField priceField(5, 10, toolkit::Binding::ofValue(price, "TPRECO"), "99,999.99");
  toolkit::GetField nameField(6, 10, toolkit::Binding::ofValue(name, "TNOME"));
  bool calculatorShown = false;
  // The caption on the window's top edge shows that F10 opened the calculator from within the
  // form.
  term.key(kF10).checkpoint([&] { calculatorShown = text(2, 52, 12) == " <F1> Ajuda "; });
  type("25/2");
  term.key(kEnter).key('T');           // 12.5 typed into the price field
  term.key(kEnter);                    // on to the name
  term.key(kF10).key('t').key(kEnter);  // a total of 0 types nothing; Enter ends the form
  EXPECT_TRUE(toolkit::KTREADFORM({&priceField, &nameField}));
  EXPECT_TRUE(calculatorShown);
  EXPECT_DOUBLE_EQ(price.num(), 12.5);
  EXPECT_EQ(name.str(), std::string(20, ' '));
  EXPECT_EQ(term.windowCount(), 1);  // the calculator's window is gone
}

TEST_F(CalculatorTest, LeavesTheScreenAsItFoundItAndShowsTheTime) {
  const std::string before = term.screenText();
  std::string display, clock;
  type("12");
  term.checkpoint([&] {
    display = text(4, 48, 20);
    clock = text(18, 48, 17);
  });
  term.key(kEsc);
  CALCU();
  // 20 columns: the marker, one blank, and the 18 of the number, of which 13 are padding before
  // 12,00.
  EXPECT_EQ(display, "+" + std::string(14, ' ') + "12,00");
  EXPECT_EQ(clock, "Hora Atual= 09:00");
  EXPECT_EQ(term.screenText(), before);
}

// The caption starts on row 2, so the first Up takes it to row 1, and the second must leave it
// there.
TEST_F(CalculatorTest, ArrowsMoveItUpToTheLimitsCarryingTheDisplay) {
  std::string movedUp, atLimit, left;
  type("7");
  term.key(terminal::kUp).checkpoint([&] { movedUp = text(1, 52, 12); });
  // Rows 1 and 0 are read together: the first 12 characters must hold the caption and the last 12
  // must not.
  term.key(terminal::kUp).checkpoint([&] { atLimit = text(1, 52, 12) + text(0, 52, 12); });
  // One Left moves the display from columns 48-67 to 47-66, so the marker is read at 47 and the
  // 7,00 at 63 to 66.
  term.key(terminal::kLeft).checkpoint([&] { left = text(3, 47, 1) + text(3, 63, 4); });
  term.key(kEsc);
  CALCU();
  EXPECT_EQ(movedUp, " <F1> Ajuda ");
  EXPECT_EQ(atLimit.substr(0, 12), " <F1> Ajuda ");
  EXPECT_NE(atLimit.substr(12), " <F1> Ajuda ");
  EXPECT_EQ(left, "+7,00");
}

// Moved down and right as far as it goes, it stays above the message line: the help of the
// screen underneath is read whole.
TEST_F(CalculatorTest, MovedDownItLeavesTheMessageLineWhole) {
  toolkit::DWNMSG("Calculadora do sistema");
  const std::string messageLine = term.row(toolkit::H() - 2);
  int lowest = 0;
  std::string shown;
  // Ten steps each way are more than the screen has room for, so the window ends against its
  // limits.
  for (int i = 0; i < 10; ++i) term.key(terminal::kRight).key(terminal::kDown);
  term.checkpoint([&] {
    lowest = term.windowRect(term.topWindow()).bottom;
    shown = term.row(toolkit::H() - 2);
  });
  term.key(kEsc);
  CALCU();
  // The message line is row H() - 2, so the lowest row the window may take is the one above it.
  EXPECT_EQ(lowest, toolkit::H() - 3);
  EXPECT_EQ(shown, messageLine);
}

TEST_F(CalculatorTest, HelpClosesAtAKeyWhichItTakes) {
  std::string shown, afterKey;
  term.key(terminal::kF1).checkpoint([&] { shown = text(3, 42, 24) + text(12, 42, 20); });
  term.key('5').checkpoint([&] { afterKey = text(3, 42, 1) + text(4, 48, 20); });  // the 5 only closes the help
  term.key(kEsc);
  CALCU();
  EXPECT_EQ(shown, "T  = Transfere ResultadoUse ┘ para Resultado");
  // Had the 5 reached the calculator, the marker would be + and the number 5,00.
  EXPECT_EQ(afterKey, " T" + std::string(15, ' ') + "0,00");
}

TEST_F(CalculatorTest, F10InsideTheCalculatorBeeps) {
  // The counter runs on across tests in the same process, so the test compares the difference.
  const int before = calculatorBeeps();
  // A single Esc is enough only if F10 opened no second calculator on top of the first.
  term.key(kF10).key(kEsc);
  CALCU();
  EXPECT_EQ(calculatorBeeps(), before + 1);
  EXPECT_EQ(term.beeps(), std::vector<int>{1000});  // the terminal's tone, at 1000 Hz
  EXPECT_EQ(term.windowCount(), 1);
}

}  // namespace
}  // namespace shell
