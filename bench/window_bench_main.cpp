// What each way of showing the program costs on a machine without a graphics card: the text
// terminal (on a pseudo-terminal), the window drawn in the display's own framebuffer (what the
// program uses) and the window drawn through SDL's accelerated renderer (OpenGL, here a
// software stack). Each runs in a process of its own over the same goods table: the desktop,
// a register's window and its browse grid, then MOVES moves of one row down, each shown.
// Prints, per run, resident memory at the end and at its peak, threads, and the processor time
// and elapsed time of the moves.
//
// Usage: window_bench [MOVES [RUNS]]   (default 100 moves, 3 runs of each way)
// Needs Xvfb or a display (DISPLAY); without DISPLAY it starts Xvfb on a free display itself.
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/workspace.h"
#include "terminal/curses_terminal.h"
#include "terminal/window/window_terminal.h"
#include "testing/temp_folder.h"
#include "toolkit/browse_grid.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"
#include "views/record_fields.h"
#include "views/work_area_source.h"

namespace {

struct Way {
  const char* name;
  const char* mode;
};
constexpr Way kWays[] = {
    {"text terminal (pseudo-terminal)", "text"},
    {"window, display framebuffer", "framebuffer"},
    {"window, accelerated renderer", "accelerated"},
};

double seconds(const struct timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double processorSeconds() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// A field of /proc/self/status ("VmRSS", "VmHWM", "Threads"): its number.
long statusField(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(name) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return -1;
}

void makeGoods(const std::string& path, int count) {
  engine::createTable(path, {{"NOME", 'C', 40, 0}, {"CODIGO", 'N', 6, 0}, {"XPRECO", 'N', 9, 2}, {"QTDE", 'N', 6, 0}});
  auto& d = engine::db();
  d.use(path, engine::OpenMode::Exclusive);
  char name[48];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "ARTIGO %06d", i);
    d.append();
    d.put("NOME", std::string(name));
    d.put("CODIGO", core::Value::number(i, 6, 0));
    d.put("XPRECO", core::Value::number(i * 1.25, 9, 2));
    d.put("QTDE", core::Value::number(i % 97, 6, 0));
  }
  d.close();
}

// The child: the terminal, the desktop, a register's grid, the moves; one line of figures.
int runChild(const std::string& mode, const std::string& table, int moves, int out) {
  std::string why;
  std::unique_ptr<terminal::Terminal> t = mode == "text"
                                              ? std::unique_ptr<terminal::Terminal>(terminal::CursesTerminal::open(why))
                                              : terminal::WindowTerminal::open("Movaris - Controle de estoque", why);
  if (!t) {
    dprintf(out, "no %s: %s\n", mode.c_str(), why.c_str());
    return 1;
  }
  terminal::setTerminal(t.get());
  toolkit::DESKTOP({.title = "Movaris - Controle de estoque", .font = "Times News Roman"});
  auto& d = engine::db();
  d.use(table, engine::OpenMode::Shared);
  toolkit::SETCOLOR("n/w*");
  const toolkit::EnvRecord window = toolkit::WIN(1, 0, 21, 78);
  views::WorkAreaSource source(d);
  toolkit::BrowseGrid g(2, 1, 18, 77, source);
  g.addColumn(views::fieldColumn("NOME", "Nome"));
  g.addColumn(views::fieldColumn("XPRECO", "Preco R$"));
  g.addColumn(views::fieldColumn("QTDE", "Qtde"));
  g.setHeadSep("-");
  g.setColSep("|");
  g.forceStable();
  t->keyPending();  // the window's repaint
  t->flush();
  const double cpu0 = processorSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < moves; ++i) {
    g.down();
    g.forceStable();
    t->keyPending();
    t->flush();
  }
  const double cpu = processorSeconds() - cpu0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const long rss = statusField("VmRSS"), peak = statusField("VmHWM"), threads = statusField("Threads");
  toolkit::RSTENV(window);
  d.closeAll();
  t->restore();
  dprintf(out, "%8.1f MB %8.1f MB %8ld %10.3f s %10.3f s\n", static_cast<double>(rss) / 1024.0, static_cast<double>(peak) / 1024.0, threads, cpu, wall);
  return 0;
}

// Runs the child for one way; answers its line of figures.
std::string measure(const char* self, const Way& way, const std::string& table, int moves) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "no pipe\n";
  const std::vector<std::string> args{self, "--child", way.mode, table, std::to_string(moves), std::to_string(pipeFds[1])};
  auto exec = [&] {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (std::strcmp(way.mode, "accelerated") == 0) setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  };
  int master = -1;
  pid_t pid;
  if (std::strcmp(way.mode, "text") == 0) {
    struct winsize size {};
    size.ws_row = 30;
    size.ws_col = 100;
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      exec();
    }
  } else {
    pid = fork();
    if (pid == 0) exec();
  }
  close(pipeFds[1]);
  std::string line;
  char buf[4096];
  int status = 0;
  // Drain what the text terminal draws, so that it never blocks on a full pseudo-terminal.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (master >= 0) {
      fd_set in;
      FD_ZERO(&in);
      FD_SET(master, &in);
      struct timeval tick {0, 10000};
      if (select(master + 1, &in, nullptr, nullptr, &tick) > 0 && read(master, buf, sizeof buf) <= 0) usleep(10000);
    } else {
      usleep(10000);
    }
  }
  ssize_t n;
  while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) line.append(buf, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  if (master >= 0) close(master);
  return line.empty() ? "ended without figures\n" : line;
}

// An X server of our own when there is no display.
pid_t startXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    freopen("/dev/null", "w", stderr);  // the displays it tries before a free one
    // -noreset: a client connecting while the server resets after its last one left is turned away.
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char name[32] = {};
  const ssize_t n = read(fds[0], name, sizeof name - 1);
  close(fds[0]);
  if (n <= 0) return -1;
  setenv("DISPLAY", (":" + std::string(name, strcspn(name, "\n"))).c_str(), 1);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--child") == 0)
    return runChild(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  const int moves = argc > 1 ? std::atoi(argv[1]) : 100;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  pid_t xvfb = -1;
  if (!std::getenv("DISPLAY")) {
    xvfb = startXvfb();
    if (xvfb < 0) {
      std::fprintf(stderr, "window_bench: no DISPLAY and Xvfb does not start\n");
      return 1;
    }
  }
  const core::testing::TempFolder folder("estoque-window-bench");
  const std::string table = folder.file("estoque.dbf");
  makeGoods(table, 1000);
  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("%d grid moves, each shown; display %s; load average %.2f\n", moves, std::getenv("DISPLAY"), load[0]);
  std::printf("%-34s %11s %11s %8s %12s %12s\n", "", "resident", "peak", "threads", "processor", "elapsed");
  for (int r = 0; r < runs; ++r)
    for (const Way& way : kWays) std::printf("%-34s %s", way.name, measure(argv[0], way, table, moves).c_str());
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return 0;
}
