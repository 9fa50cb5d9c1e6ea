/*
 * Works the calculator's arithmetic and two-key commands without touching the screen. press()
 * takes each key: digits build the entry, an operator or Enter applies the operator remembered
 * from before to the total and the entry, and command() gets the rest. There is no precedence:
 * from a cleared calculator, 2 + 3 * 4 Enter gives 20.
 */
#include "shell/calculator_logic.h"

#include <cmath>

#include "core/picture.h"
#include "core/value.h"
#include "terminal/keys.h"

namespace shell {

namespace {

constexpr char kDisplayMask[] = "@E 999,999,999,999.99";

int upperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

bool isOperator(int key) {
  return key == '+' || key == '-' || key == '/' || key == '*' || key == 'R' || key == '%';
}

}  // namespace

std::string calculatorNumber(double value) {
  return core::transform(core::Value::number(value, 18, 2), kDisplayMask);
}

std::string CalculatorLogic::displayText() const { return std::string(1, marker()) + " " + calculatorNumber(shown()); }

std::string CalculatorLogic::memoryText() const { return calculatorNumber(mem_); }

std::string CalculatorLogic::transferText() const {
  if (acc_ == 0) return "";
  return core::formatNumber(acc_, 14, 2);
}

CalculatorLogic::Outcome CalculatorLogic::press(int rawKey) {
  const int key = upperKey(rawKey);
  Outcome outcome = Outcome::Continue;
  if (key >= '0' && key <= '9') {
    digit(key - '0');
  } else if (key == '.' || key == ',') {
    totalShown_ = false;
    decimal_ = true;
    divisor_ = 10;
  } else if ((isOperator(key) || key == terminal::kEnter) && prefix_ == ' ') {
    operatorKey(key);
  } else {
    outcome = command(key);
  }
  // Set last, because digit() and operatorKey() need to know about the key before this one.
  afterEnter_ = key == terminal::kEnter;
  return outcome;
}

void CalculatorLogic::digit(int d) {
  if (afterEnter_ || op_ == ' ') newCalculation();
  totalShown_ = false;
  if (!decimal_) {
    int_ = int_ * 10 + d;
  } else if (divisor_ < 1000) {  // at most two decimals: a third digit is ignored
    // For .25 the divisor goes 10, 100, 1000: frac_ becomes 0.2, then 0.25.
    frac_ += d / divisor_;
    divisor_ *= 10;
  }
}

void CalculatorLogic::newCalculation() {
  acc_ = 0;
  int_ = frac_ = 0;
  op_ = '+';
}

void CalculatorLogic::operatorKey(int key) {
  totalShown_ = true;
  // An operator right after Enter starts from the total instead of applying the entry again.
  if (!(key != terminal::kEnter && afterEnter_)) apply(key);
  decimal_ = false;
  // Enter keeps op_ and the entry, so pressing it again repeats the step: 5 + 3 Enter gives 8, a
  // second Enter 11.
  if (key != terminal::kEnter) {
    op_ = static_cast<char>(key);
    int_ = frac_ = 0;
  }
}

void CalculatorLogic::apply(int key) {
  const double x = entry();
  // A percentage is taken of the running total: 200 + 10 % gives 220, and 200 * 10 % gives 20.
  const bool percent = key == '%';
  switch (op_) {
    case '+': acc_ = percent ? acc_ + acc_ * 0.01 * x : acc_ + x; break;
    case '-': acc_ = percent ? acc_ - acc_ * 0.01 * x : acc_ - x; break;
    case '*': acc_ = percent ? acc_ * 0.01 * x : acc_ * x; break;
    case '/':
      if (x != 0) acc_ /= x;  // division by zero leaves the total as it was
      break;
    // The root waits for the next operator or Enter: 9 R only makes 9 the total, and the Enter
    // after it gives 3.
    case 'R': acc_ = std::sqrt(acc_); break;
    default: break;  // blank or '%'
  }
}

void CalculatorLogic::clearEntry() {
  int_ = frac_ = 0;
  decimal_ = false;
  // A blank operator makes apply() do nothing and the next digit start a new calculation.
  op_ = ' ';
}

CalculatorLogic::Outcome CalculatorLogic::command(int key) {
  const char prefix = prefix_;
  // C starts a prefix only when none is pending, so that A C and M C reach their branches below; A
  // and M replace a pending prefix.
  if (key == 'A' || key == 'M' || (key == 'C' && prefix == ' ')) {
    prefix_ = static_cast<char>(key);
    return Outcome::Continue;
  }
  if (key == 'X' || key == terminal::kEsc) return Outcome::Close;
  if (key == 'T') return Outcome::Transfer;
  if (prefix == 'A' && key == 'C') {  // AC
    acc_ = mem_ = 0;
    clearEntry();
    totalShown_ = true;
  } else if (prefix == 'C' && key == 'E') {  // CE
    clearEntry();
    totalShown_ = false;
  } else if (prefix == 'C' && key == terminal::kEnter) {  // C Enter
    acc_ = 0;
    clearEntry();
    totalShown_ = true;
  } else if (prefix == 'M' && key == 'C') {  // MC
    mem_ = 0;
  } else if (prefix == 'M' && key == 'R') {  // MR: the fraction part stays as it was
    int_ = mem_;
    totalShown_ = false;
    decimal_ = false;
  } else if (prefix == 'M' && (key == '-' || key == '+')) {  // M- and M+
    mem_ = key == '+' ? mem_ + acc_ : mem_ - acc_;
    int_ = frac_ = 0;
    op_ = ' ';
    totalShown_ = true;
  } else {
    return Outcome::Beep;  // the prefix, if any, stays pending
  }
  prefix_ = ' ';
  return Outcome::Continue;
}

}  // namespace shell
