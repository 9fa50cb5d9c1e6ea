// CALCU: the desk calculator that opens over whatever is on screen, from the utilities menu or
// with F10 anywhere. It reads keys straight from the terminal, so the global keys do not run
// inside it; "T" closes it and types its total into the program underneath.
#pragma once

namespace shell {

// Where the calculator's inner rectangle starts; its window is one cell larger on every side.
struct CalculatorPlace {
  int top = 2, left = 45, bottom = 19, right = 70;
};

void CALCU();

// Beeps the calculator has given in this run (the terminal has no bell; tests read this).
int calculatorBeeps();

}  // namespace shell
