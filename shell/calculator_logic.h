// The desk calculator's arithmetic, apart from its window: the accumulator, the memory, the
// entry being typed, the pending operator and the two-key commands (AC, CE, C Enter, MC, MR,
// M+, M-). CALCU (calculator.h) feeds it keys and draws what it answers.
#pragma once

#include <string>

namespace shell {

class CalculatorLogic {
 public:
  // What the window does after a key.
  enum class Outcome { Continue, Beep, Close, Transfer };

  // One key, by its key code (letters in either case). Movement keys and F1 belong to the
  // window and never reach here.
  Outcome press(int key);

  // The display: the marker ("T" while the total is shown, else the pending operator) and the
  // number through "@E 999,999,999,999.99".
  char marker() const { return totalShown_ ? 'T' : op_; }
  double shown() const { return totalShown_ ? acc_ : entry(); }
  std::string displayText() const;  // marker, one blank, the formatted number
  std::string memoryText() const;   // the memory, formatted the same way

  double accumulator() const { return acc_; }
  double memory() const { return mem_; }
  double entry() const { return int_ + frac_; }
  // The keys "T" types into the program underneath: the accumulator 14 wide with two decimals,
  // a point as decimal separator; empty when the accumulator is 0.
  std::string transferText() const;

 private:
  void digit(int d);
  void operatorKey(int key);
  Outcome command(int key);
  void apply(int key);
  void newCalculation();
  void clearEntry();

  double acc_ = 0;
  double mem_ = 0;
  double int_ = 0;     // integer part of the entry
  double frac_ = 0;    // fraction part of the entry
  bool decimal_ = false;
  double divisor_ = 10;
  char op_ = '+';      // '+', '-', '*', '/', 'R', '%' or ' '
  char prefix_ = ' ';  // 'A', 'M', 'C' while a two-key command is started
  bool totalShown_ = true;
  bool afterEnter_ = true;
};

// The mask of the display and of the memory box.
std::string calculatorNumber(double value);

}  // namespace shell
