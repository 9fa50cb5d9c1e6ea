/*
 * Runs the desk calculator's window and key loop, leaving the arithmetic to CalculatorLogic.
 * CALCU() opens the window, then repeats three steps: show the logic's state, wait for a key in
 * waitKey(), and pass it to press(), whose outcome decides whether to go on, beep, close or
 * transfer. Movement keys and F1 are used up in waitKey() and do not reach the logic. On the way
 * out the window is closed, the terminal's colour and cursor are put back, and transferred text is
 * queued as keystrokes.
 */
#include "shell/calculator.h"

#include <optional>
#include <string>
#include <vector>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "shell/calculator_logic.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace shell {

using namespace core::literals;

namespace {

constexpr terminal::Wait kHelpWait = terminal::Wait::upTo(20);
constexpr int kBeepHertz = 1000;

int& beeps() {
  static int count = 0;
  return count;
}

// One key cap row: its labels at their column offsets from the inner left edge.
struct CapRow {
  int row;  // offset from the inner top
  const char* labels[6];
};
// The key cells are four columns wide from offset 1, so their insides are offsets 2-3, 6-7, 10-11
// and so on. Caps in the middle columns sit on the right-hand inside cell; the outer columns start
// on the left one to fit two characters, such as "M+" and "CE".
constexpr int kCapColumns[6] = {2, 7, 11, 15, 19, 22};
constexpr CapRow kCaps[] = {
    {5, {"AC", "7", "8", "9", "/", "R"}},
    {7, {"MR", "4", "5", "6", "*", "%"}},
    {9, {"M-", "1", "2", "3", "-", "CE"}},
    {11, {"M+", "0", ".", "=", "+", "C"}},
};

// The help window: rows 2 to 23, columns 40 to 77, lines from column 42.
struct HelpLine {
  int row;
  std::string_view text;
};
// Must be defined before kHelp, which holds a view into this string: objects in one file are
// initialised in the order they are defined.
const std::string kArrowLine = std::string(" ") + char(26) + " = Mover Calculadora";
const std::vector<HelpLine> kHelp = {
    {3, "T  = Transfere Resultado"},
    {4, "AC = Limpa Tudo"},
    {5, "MC = Limpa Memória"_cp},
    {6, "MR = Recupera Memória"_cp},
    {7, "M+ = Adiciona Total na Memória"_cp},
    {8, "M- = Subtrai Total da Memória"_cp},
    {9, "C<ENTER> = Apaga Total e Entrada"},
    {10, "CE<ENTER> = Apaga Entrada"},
    {11, kArrowLine},
    {12, "Use ┘ para Resultado"_cp},
    {14, "[ / ] = Divisåo"_cp},
    {15, "[ * ] = Mutiplicaçåo"_cp},
    {16, "[ - ] = Subtraçåo"_cp},
    {17, "[ + ] = Adiçåo"_cp},
    {18, "[ R ] = Raiz Quadrada"},
    {19, "[ % ] = Percentual"},
    {21, "[ESC] = Finaliza"},
};

void put(int row, int col, std::string_view text) { terminal::term().writeAt(row, col, text, terminal::term().attr()); }

class CalculatorWindow {
 public:
  void open() {
    env_ = toolkit::WIN(p_.top - 1, p_.left - 1, p_.bottom + 1, p_.right + 1);
    toolkit::KTSCROLL(p_.top - 1, p_.left - 1, p_.bottom + 1, p_.right + 1);
    drawFace();
  }
  void close() { toolkit::RSTENV(env_); }

  // Moves the window one cell, carrying its contents; false at the screen's limits. The window
  // (a cell beyond the inside) never covers the message line and the bottom line, so the help
  // of the screen underneath stays whole.
  bool move(int rows, int cols) {
    CalculatorPlace next{p_.top + rows, p_.left + cols, p_.bottom + rows, p_.right + cols};
    // With H() at 25 the inside may reach row 21, so a window at its starting place, bottom 19,
    // can go down two rows.
    const int lowestInside = toolkit::H() - 4;
    if (next.left < 1 || next.right > 78 || next.top < 1 || next.bottom > lowestInside) return false;
    // The cells are copied while the window is still up and p_ still holds the old place; close()
    // then takes the window away, and the same cells are laid into the new one.
    const std::string cells = toolkit::KTSAVESCREEN(p_.top - 1, p_.left - 1, p_.bottom + 1, p_.right + 1);
    close();
    p_ = next;
    env_ = toolkit::WIN(p_.top - 1, p_.left - 1, p_.bottom + 1, p_.right + 1);
    toolkit::KTRESTSCREEN(p_.top - 1, p_.left - 1, p_.bottom + 1, p_.right + 1, cells);
    return true;
  }

  // Only the three changing texts are rewritten; the face is drawn once by open() and carried
  // along by move().
  void show(const CalculatorLogic& calc) {
    put(p_.top + 2, p_.left + 3, std::string(1, calc.marker()));
    put(p_.top + 2, p_.left + 5, calculatorNumber(calc.shown()));
    put(p_.top + 14, p_.left + 4, calc.memoryText());
  }

  void showTime() {
    toolkit::writeIn(p_.bottom - 1, p_.left + 15, core::timeText(core::clock().secondsSinceMidnight()), "n/gr");
  }

 private:
  void drawFace() {
    const int top = p_.top, left = p_.left;
    put(top, left + 7, " <F1> Ajuda ");
    toolkit::KTDISPBOX(top + 1, left + 1, top + 3, left + 24, "┌─┐│┘─└│"_cp);
    put(top + 4, left + 1, "┌──┐┌──┐┌──┐┌──┐┌──┐┌──┐"_cp);
    for (int r = 0; r < 4; ++r) {
      put(top + 5 + 2 * r, left + 1, "│  ││  ││  ││  ││  ││  │"_cp);
      put(top + 6 + 2 * r, left + 1, r < 3 ? "├──┤├──┤├──┤├──┤├──┤├──┤"_cp : "└──┘└──┘└──┘└──┘└──┘└──┘"_cp);
    }
    // The caps go on after the grid, over the blanks inside its cells; their rows 5, 7, 9 and 11
    // are the grid's key rows.
    for (const CapRow& caps : kCaps)
      for (int i = 0; i < 6; ++i) put(top + caps.row, left + kCapColumns[i], caps.labels[i]);
    toolkit::KTDISPBOX(top + 13, left + 1, top + 15, left + 24, "1");
    put(top + 13, left + 10, "Memória"_cp);
    toolkit::writeIn(p_.bottom - 1, left + 3, "Hora Atual=", "n/gr");
  }

  CalculatorPlace p_;
  toolkit::EnvRecord env_;
};

// F1: the help at its fixed place, closed after twenty seconds or by a key, which it takes.
void showHelp() {
  toolkit::EnvRecord env = toolkit::WIN(2, 40, 23, 77);
  for (const HelpLine& line : kHelp) put(line.row, 42, line.text);
  terminal::term().readKey(kHelpWait);
  toolkit::RSTENV(env);
}

// Waits in one-second steps, showing the time; movement keys and F1 are served while waiting.
int waitKey(CalculatorWindow& window) {
  auto& t = terminal::term();
  for (;;) {
    window.showTime();
    const int key = t.readKey(terminal::Wait::upTo(1.0));
    switch (key) {
      // No key within the second: go round again so the clock advances.
      case 0: break;
      case terminal::kLeft: window.move(0, -1); break;
      case terminal::kRight: window.move(0, 1); break;
      case terminal::kUp: window.move(-1, 0); break;
      case terminal::kDown: window.move(1, 0); break;
      case terminal::kF1: showHelp(); break;
      default: return key;
    }
  }
}

}  // namespace

int calculatorBeeps() { return beeps(); }

void CALCU() {
  ROUTINE("CALCU");
  auto& t = terminal::term();
  // Colour and cursor are noted before the window opens, so that what is put back at the end
  // belongs to the screen underneath.
  const std::string color = t.color();
  const int shape = toolkit::SETCURSOR(0);
  const int row = t.cursorRow(), col = t.cursorCol();
  CalculatorLogic calc;
  CalculatorWindow window;
  window.open();
  std::string typed;
  for (bool open = true; open;) {
    window.show(calc);
    switch (calc.press(waitKey(window))) {
      case CalculatorLogic::Outcome::Continue: break;
      case CalculatorLogic::Outcome::Beep:
        ++beeps();
        t.beep(kBeepHertz);
        break;
      case CalculatorLogic::Outcome::Close: open = false; break;
      case CalculatorLogic::Outcome::Transfer:
        // Empty for a total of zero; the calculator then closes without typing anything.
        typed = calc.transferText();
        open = false;
        break;
    }
  }
  window.close();
  t.setColor(color);
  t.setCursorShape(shape);
  t.setCursor(row, col);
  // Queued after the loop has ended, so the keys go to the program underneath and not back into
  // waitKey().
  if (!typed.empty()) t.stuffKeyboard(std::vector<int>(typed.begin(), typed.end()));
}

}  // namespace shell
