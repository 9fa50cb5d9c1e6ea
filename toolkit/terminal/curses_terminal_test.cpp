// The real terminal on a pseudo-terminal of its own, in a child process: hang-up and
// termination signals reach the program's hang-up handler (and so its normal exit) instead of
// killing it.
#include "toolkit/terminal/curses_terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace terminal {
namespace {

// Starts a child whose terminal waits for a key for ever, with a hang-up handler that ends the
// child with 128 + the signal it was given (1 when none); sends `sig` once the child waits.
// Answers the child's exit code, or 100 + the signal that killed it.
int exitAfter(int sig) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  struct winsize size {};
  size.ws_row = 30;
  size.ws_col = 100;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    static CursesTerminal screen;
    setTerminal(&screen);
    screen.setHangUpHandler([] {
      const int signal = term().hangUpSignal();
      term().restore();
      _exit(signal == 0 ? 1 : 128 + signal);
    });
    [[maybe_unused]] ssize_t w = write(ready[1], "r", 1);
    screen.readKey(Wait::Forever);
    _exit(2);
  }
  char c = 0;
  EXPECT_EQ(read(ready[0], &c, 1), 1);
  kill(pid, sig);
  // Drain what the child draws so that it never blocks on a full pseudo-terminal.
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    char buf[4096];
    fd_set in;
    FD_ZERO(&in);
    FD_SET(master, &in);
    struct timeval tick {0, 10000};
    if (select(master + 1, &in, nullptr, nullptr, &tick) > 0 && read(master, buf, sizeof buf) <= 0) usleep(10000);
  }
  close(master);
  close(ready[0]);
  close(ready[1]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(CursesTerminalSignals, HangUpAndTerminationGoThroughTheHangUpHandler) {
  for (int sig : {SIGHUP, SIGTERM}) EXPECT_EQ(exitAfter(sig), 128 + sig) << "signal " << sig;
}

}  // namespace
}  // namespace terminal
