// The estoque program: the real terminal, the error handler, then MAIN, which never returns.
#include "reports/print/printer.h"
#include "shell/main_menu.h"
#include "toolkit/error_handler.h"
#include "toolkit/events.h"
#include "toolkit/terminal/curses_terminal.h"
#include "toolkit/terminal/terminal.h"

int main() {
  static terminal::CursesTerminal screen;
  terminal::setTerminal(&screen);
  // A closed terminal ends the run as a confirmed exit would: tables closed, terminal restored.
  screen.setHangUpHandler([] { toolkit::programExit(0); });
  // LPT1 as ESTOQUE_LPT1 maps it (a CUPS queue, a job folder or a device).
  static const std::unique_ptr<print::Printer> lpt1 = print::printerFromEnvironment();
  print::setPrinter(lpt1.get());
  toolkit::ERRORSYS();
  shell::MAIN();
}
