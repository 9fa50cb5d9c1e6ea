// The estoque program: the terminal, the printer, the error handler, then MAIN, which never
// returns.
//
// The terminal is the text terminal unless the graphical window is asked for, with
// `estoque --janela` or ESTOQUE_TERMINAL=janela; without a display to open it on, the text
// terminal runs instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "reports/print/printer.h"
#include "shell/main_menu.h"
#include "toolkit/error_handler.h"
#include "toolkit/events.h"
#include "toolkit/lock_wait_notice.h"
#include "toolkit/terminal/curses_terminal.h"
#include "toolkit/terminal/terminal.h"
#include "toolkit/terminal/window/window_terminal.h"

namespace {

bool windowAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--janela") == 0) return true;
  const char* env = std::getenv("ESTOQUE_TERMINAL");
  return env && std::strcmp(env, "janela") == 0;
}

std::unique_ptr<terminal::Terminal> openTerminal(int argc, char** argv) {
  if (windowAsked(argc, argv)) {
    std::string why;
    if (auto window = terminal::WindowTerminal::open(why)) return window;
    std::fprintf(stderr, "estoque: a janela não abriu (%s); segue no terminal de texto.\n", why.c_str());
  }
  return std::make_unique<terminal::CursesTerminal>();
}

}  // namespace

int main(int argc, char** argv) {
  static std::unique_ptr<terminal::Terminal> screen = openTerminal(argc, argv);
  terminal::setTerminal(screen.get());
  // A closed terminal (or window), a hang-up or a termination signal ends the run as a
  // confirmed exit would: tables closed, terminal restored. After a signal the exit code says
  // which one, as a shell would report it (129 hang-up, 143 termination).
  screen->setHangUpHandler([] {
    const int signal = terminal::term().hangUpSignal();
    toolkit::programExit(signal == 0 ? 0 : 128 + signal);
  });
  // LPT1 as ESTOQUE_LPT1 maps it (a CUPS queue, a job folder or a device).
  static const std::unique_ptr<print::Printer> lpt1 = print::printerFromEnvironment();
  print::setPrinter(lpt1.get());
  toolkit::ERRORSYS();
  toolkit::LOCKWAITSYS();
  shell::MAIN();
}
