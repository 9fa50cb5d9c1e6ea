/*
 * Drives a fresh CalculatorLogic with key codes and no window, then compares what it answers. The
 * table of key sequences covers the arithmetic, the memory and the two-key commands through the
 * marker, the shown number, the memory and the count of beeps. The tests after it check the
 * formatted texts, the limits of their widths, and the outcomes that close the calculator.
 */
#include "shell/calculator_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/keys.h"

namespace shell {
namespace {

// Enter, not the letter: in the key lists E finishes a sum, while 'E' in quotes is the second key
// of CE.
constexpr int E = terminal::kEnter;

// A row that leaves out memory and beeps still checks them: the defaults demand an empty memory
// and no beep.
struct Case {
  const char* name;
  std::vector<int> keys;
  char marker;
  double shown;
  double memory = 0;
  int beeps = 0;
};

// Key sequences and what the display shows after them.
const std::vector<Case> kCases = {
    {"percent added", {'2', '0', '0', '+', '1', '0', '%', E}, 'T', 220},
    {"percent taken off", {'2', '0', '0', '-', '1', '0', '%', E}, 'T', 180},
    {"percent of", {'2', '0', '0', '*', '1', '0', '%', E}, 'T', 20},
    {"repeated Enter adds the entry again", {'5', '+', '3', E, E}, 'T', 11},
    {"division by zero leaves the total", {'7', '/', '0', E}, 'T', 7},
    {"third decimal ignored", {'1', '.', '2', '3', '4'}, '+', 1.23},
    {"decimal comma", {'1', ',', '5', '+', '1', E}, 'T', 2.5},
    {"pending root applies at Enter", {'9', 'R', E}, 'T', 3},
    {"operator right after Enter keeps the total", {'5', '+', '3', E, '*', '2', E}, 'T', 16},
    {"digit after Enter starts anew", {'5', '+', '3', E, '4'}, '+', 4},
    {"M then digit then plus is M+", {'M', '5', '+'}, 'T', 0, 0},
    {"M+ adds the total to memory", {'6', '*', '7', E, 'M', '+'}, 'T', 42, 42},
    {"M- takes the total from memory", {'6', E, 'M', '+', '2', E, 'M', '-'}, 'T', 2, 4},
    {"MR recalls memory into the entry", {'8', E, 'M', '+', 'M', 'R'}, ' ', 8, 8},
    {"MC clears memory only", {'8', E, 'M', '+', 'M', 'C'}, 'T', 8, 0},
    {"A then plus beeps", {'A', '+'}, 'T', 0, 0, 1},
    {"AC clears everything, memory included", {'8', E, 'M', '+', '3', 'A', 'C'}, 'T', 0, 0},
    {"C Enter clears total and entry", {'5', '+', '3', E, 'C', E}, 'T', 0},
    {"CE clears the entry", {'5', '+', '3', 'C', 'E'}, ' ', 0},
    {"lower-case letters work", {'9', 'r', E}, 'T', 3},
    {"unknown key beeps", {'Q', terminal::kF10}, 'T', 0, 0, 2},
    {"E without C beeps", {'E'}, 'T', 0, 0, 1},
};

// A new calculator for each row, so a memory filled by one sequence can't leak into the next.
TEST(CalculatorLogic, KeySequencesGiveTheDisplay) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CalculatorLogic calc;
    int beeps = 0;
    for (int key : c.keys)
      if (calc.press(key) == CalculatorLogic::Outcome::Beep) ++beeps;
    EXPECT_EQ(calc.marker(), c.marker);
    // The numbers are binary doubles and 1.23 has no exact form, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(calc.shown(), c.shown, 1e-9);
    EXPECT_NEAR(calc.memory(), c.memory, 1e-9);
    EXPECT_EQ(beeps, c.beeps);
  }
}

TEST(CalculatorLogic, DisplayMaskAndTransferText) {
  CalculatorLogic calc;
  // The closing '+' adds the typed 1234.5 to the starting total of 0, so the marker is T and both
  // texts below speak of the total.
  for (int key : {'1', '2', '3', '4', '.', '5', '+'}) calc.press(key);
  // After the marker and its blank the number fills 18 positions: 10 blanks and the 8 characters
  // of 1.234,50.
  EXPECT_EQ(calc.displayText(), "T " + std::string(10, ' ') + "1.234,50");
  // 14 positions here: 7 blanks and 7 characters, with a point and no thousands separator.
  EXPECT_EQ(calc.transferText(), "       1234.50");
  CalculatorLogic half;
  for (int key : std::vector<int>{'2', '5', '/', '2', E}) half.press(key);
  EXPECT_EQ(half.transferText(), std::string(9, ' ') + "12.50");
  EXPECT_EQ(CalculatorLogic{}.transferText(), "");
  // 1e13 needs 14 integer digits and the mask holds 12, so the whole width turns to asterisks.
  EXPECT_EQ(calculatorNumber(1e13), std::string(18, '*'));
}

// Large totals show and transfer the number typed, up to the twelve digits of the mask.
TEST(CalculatorLogic, LargeTotalsShowAndTransferExactly) {
  // The last row fits the 18 positions of the display but needs 15 characters without separators,
  // one more than the transfer has.
  const struct {
    const char* typed;
    const char* shown;     // the display after Enter, from the marker's blank on
    const char* transfer;  // what T types
  } cases[] = {
      {"5000000000", "  5.000.000.000,00", "5000000000.00"},
      {"4999999999.99", "  4.999.999.999,99", "4999999999.99"},
      {"99999999999", " 99.999.999.999,00", "99999999999.00"},
      {"999999999999.99", "999.999.999.999,99", "**************"},  // T types 14 positions
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CalculatorLogic calc;
    for (const char* k = c.typed; *k; ++k) calc.press(*k);
    calc.press(E);
    EXPECT_EQ(calc.displayText(), std::string("T ") + c.shown);
    std::string transfer = calc.transferText();
    // Drops the padding so that the table can list bare numbers; a row of asterisks has none and
    // passes through whole.
    transfer.erase(0, transfer.find_first_not_of(' '));
    EXPECT_EQ(transfer, c.transfer);
  }
}

TEST(CalculatorLogic, EscXAndTClose) {
  // The casts give the braced list a single element type, which a range-for over such a list
  // requires.
  for (int key : {int(terminal::kEsc), int('x'), int('X')}) {
    CalculatorLogic calc;
    EXPECT_EQ(calc.press(key), CalculatorLogic::Outcome::Close);
  }
  CalculatorLogic calc;
  calc.press('A');  // a pending prefix does not keep T from closing
  EXPECT_EQ(calc.press('t'), CalculatorLogic::Outcome::Transfer);
}

}  // namespace
}  // namespace shell
