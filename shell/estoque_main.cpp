// The estoque program: the command line and the shop folder, the terminal, the printer, the
// error handler, then MAIN, which never returns.
//
// The terminal is the text terminal unless the graphical window is asked for, with
// `estoque --janela` or ESTOQUE_TERMINAL=janela; without a display to open it on, the text
// terminal runs instead. The text terminal needs standard input and output to be a terminal:
// the program never draws into a pipe or a file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "core/wrap_lines.h"
#include "printing/printer.h"
#include "shell/launch.h"
#include "shell/main_menu.h"
#include "terminal/curses_terminal.h"
#include "terminal/terminal.h"
#include "terminal/window/refusal_box.h"
#include "terminal/window/window_terminal.h"
#include "toolkit/error_handler.h"
#include "toolkit/events.h"
#include "toolkit/lock_wait_notice.h"
#include "views/toolkit_hooks.h"

namespace {

bool windowAsked(const shell::CommandLine& line) {
  const char* env = std::getenv("ESTOQUE_TERMINAL");
  return line.window || (env && std::strcmp(env, "janela") == 0);
}

// The window when it is asked for and opens; otherwise the text terminal; or nothing, said on
// standard error, when standard input or output is not a terminal or its type is unknown.
std::unique_ptr<terminal::Terminal> openTerminal(const shell::CommandLine& line) {
  if (windowAsked(line)) {
    std::string why;
    if (auto window = terminal::WindowTerminal::open(shell::kProgramTitle, why)) return window;
    std::fprintf(stderr, "estoque: a janela não abriu (%s); segue no terminal de texto.\n", why.c_str());
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s\n", shell::kNotATerminal);
    return nullptr;
  }
  std::string why;
  if (auto text = terminal::CursesTerminal::open(why)) return text;
  std::fprintf(stderr, "estoque: o terminal de texto não abriu: %s\n", why.c_str());
  return nullptr;
}

// The refusal without the program's name in front, in lines a message box can show.
std::string boxText(std::string refusal) {
  constexpr std::string_view kPrefix = "estoque: ";
  if (refusal.starts_with(kPrefix)) refusal.erase(0, kPrefix.size());
  while (!refusal.empty() && refusal.back() == '\n') refusal.pop_back();
  std::string text;
  for (const std::string& part : core::wrapLines(refusal, 64)) text += part + "\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  shell::CommandLine line;
  std::ostringstream refusal;
  if (std::optional<int> exitCode = shell::prepareLaunch({argv + 1, argv + argc}, line, std::cout, refusal)) {
    std::cerr << refusal.str();
    // Started from a desktop for its window, nobody reads standard error: the box says it.
    if (*exitCode == shell::kRefused && windowAsked(line) && !isatty(STDERR_FILENO))
      terminal::showRefusalBox("Estoque", boxText(refusal.str()));
    return *exitCode;
  }
  static std::unique_ptr<terminal::Terminal> screen = openTerminal(line);
  if (!screen) return shell::kRefused;
  terminal::setTerminal(screen.get());
  // A closed terminal (or window, or a lost display), a hang-up or a termination signal ends
  // the run as a confirmed exit would: tables closed, terminal restored. After a signal the
  // exit code says which one, as a shell would report it (129 hang-up, 143 termination); over
  // an error's dialog it ends as its "Sair" does.
  screen->setHangUpHandler([] { toolkit::endAfterHangUp(terminal::term().hangUpSignal()); });
  // LPT1 as ESTOQUE_LPT1 maps it (a CUPS queue, a job folder or a device).
  static const std::unique_ptr<print::Printer> lpt1 = print::printerFromEnvironment();
  print::setPrinter(lpt1.get());
  toolkit::ERRORSYS();
  views::installToolkitHooks();
  toolkit::LOCKWAITSYS();
  shell::MAIN();
}
