// The real terminal on a pseudo-terminal of its own, in a child process: hang-up and
// termination signals reach the program's hang-up handler (and so its normal exit) instead of
// killing it.
#include "terminal/curses_terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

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
    std::string why;
    static std::unique_ptr<CursesTerminal> text = CursesTerminal::open(why);
    if (!text) _exit(3);
    CursesTerminal& screen = *text;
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

// What a child's terminal sends to its pseudo-terminal while `draw` runs on it and the screen
// is shown.
std::string bytesDrawn(void (*draw)(Terminal&)) {
  struct winsize size {};
  size.ws_row = 30;
  size.ws_col = 100;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return {};
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    std::string why;
    static std::unique_ptr<CursesTerminal> text = CursesTerminal::open(why);
    if (!text) _exit(3);
    CursesTerminal& screen = *text;
    setTerminal(&screen);
    screen.setGridSize(25, 85);
    draw(screen);
    screen.flush();
    screen.restore();
    _exit(0);
  }
  std::string out;
  int status = 0;
  for (;;) {
    char buf[4096];
    fd_set in;
    FD_ZERO(&in);
    FD_SET(master, &in);
    struct timeval tick {0, 20000};
    const int ready = select(master + 1, &in, nullptr, nullptr, &tick);
    const ssize_t n = ready > 0 ? read(master, buf, sizeof buf) : 0;
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    if (n <= 0 && waitpid(pid, &status, WNOHANG) != 0) break;
  }
  close(master);
  return out;
}

// Whether the bytes switch the blink attribute on (SGR 5, alone or among others).
bool blinks(const std::string& bytes) { return std::regex_search(bytes, std::regex("\x1b\\[(?:[0-9]+;)*5m")); }

// With blinking on, the background's high bit blinks the text (the blink attribute, SGR 5)
// over the dark background; with blinking off it is a bright background and nothing blinks.
TEST(CursesTerminalOutput, StarColoursBlinkWhileBlinkingIsOn) {
  const std::string on = bytesDrawn([](Terminal& t) {
    t.setBlink(true);
    t.writeAt(3, 3, "Pisca", t.attrOf("n/w*"));
  });
  EXPECT_TRUE(blinks(on)) << on;
  EXPECT_NE(on.find("Pisca"), std::string::npos);
  const std::string off = bytesDrawn([](Terminal& t) {
    t.setBlink(false);
    t.writeAt(3, 3, "Pisca", t.attrOf("n/w*"));
  });
  EXPECT_FALSE(blinks(off)) << off;
  EXPECT_NE(off.find("Pisca"), std::string::npos);
}

TEST(CursesTerminalOutput, TheBeepRingsTheTerminalsBell) {
  EXPECT_NE(bytesDrawn([](Terminal& t) { t.beep(1000); }).find('\a'), std::string::npos);
  EXPECT_EQ(bytesDrawn([](Terminal&) {}).find('\a'), std::string::npos);
}

// A terminal type curses does not know, or a second terminal, is answered with its reason;
// nothing is thrown through the program's start-up. Answers the child's exit code: 0 when the
// reasons came as expected, or 100 + the signal that killed it.
int openWithType(const char* type) {
  struct winsize size {};
  size.ws_row = 30;
  size.ws_col = 100;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("TERM", type, 1);
    std::string why;
    const std::unique_ptr<CursesTerminal> first = CursesTerminal::open(why);
    if (first) {
      std::string second;
      const bool refused = !CursesTerminal::open(second) && !second.empty();
      first->restore();
      _exit(refused ? 0 : 2);
    }
    _exit(why.find(type) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    char buf[4096];
    if (read(master, buf, sizeof buf) <= 0) usleep(10000);
  }
  close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(CursesTerminalOpen, AnUnknownTypeOrASecondTerminalIsAReasonNotACrash) {
  EXPECT_EQ(openWithType("nosuchterm"), 0) << "unknown type";
  EXPECT_EQ(openWithType("xterm-256color"), 0) << "a second terminal while one is open";
}

}  // namespace
}  // namespace terminal
