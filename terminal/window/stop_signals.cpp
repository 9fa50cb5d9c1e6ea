/*
 * Turns stop signals into a flag and a readable pipe, both kept in file-level state shared by the
 * handler and the functions below.
 */
#include "terminal/window/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace terminal {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM};

volatile sig_atomic_t gSignal = 0;
int gPipe[2] = {-1, -1};

void onStopSignal(int sig) {
  // The write may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  if (gSignal == 0) gSignal = sig;
  if (gPipe[1] >= 0) {
    [[maybe_unused]] ssize_t w = ::write(gPipe[1], "s", 1);
  }
  errno = saved;
}

}  // namespace

void installStopSignals() {
  gSignal = 0;
  // Non-blocking, so a full pipe cannot hang the handler.
  if (gPipe[0] < 0 && pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) gPipe[0] = gPipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
}

void uninstallStopSignals() {
  // Default handling returns first, so the handler cannot write to a closed pipe.
  for (int sig : kSignals) std::signal(sig, SIG_DFL);
  for (int& fd : gPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int stopSignal() { return gSignal; }
int stopSignalFd() { return gPipe[0]; }

}  // namespace terminal
