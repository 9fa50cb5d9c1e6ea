// The estoque program: the real terminal, the error handler, then MAIN, which never returns.
#include "shell/main_menu.h"
#include "toolkit/error_handler.h"
#include "toolkit/terminal/curses_terminal.h"
#include "toolkit/terminal/terminal.h"

int main() {
  static terminal::CursesTerminal screen;
  terminal::setTerminal(&screen);
  toolkit::ERRORSYS();
  shell::MAIN();
}
