// Other stations as child processes forked from a test, on the same folder, and a
// one-way signal between the test and such a child.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include "engine/error_hook.h"

namespace testkit {

// A child process running `body`; body's answer is its exit code. A failure that reaches the
// child's error hook ends it with code 90. The child never returns into the test program.
class Station {
 public:
  explicit Station(const std::function<int()>& body) {
    pid_ = fork();
    EXPECT_GE(pid_, 0) << "fork";
    ended_ = pid_ < 0;  // no child to wait for: exitCode() answers -1
    if (pid_ == 0) {
      engine::setErrorHook([](const engine::ErrorInfo&) -> engine::ErrorAnswer { _exit(90); });
      _exit(body());
    }
  }
  ~Station() {
    if (pid_ > 0 && !ended_) exitCode();
  }
  Station(Station&& other) noexcept : pid_(std::exchange(other.pid_, -1)), ended_(other.ended_), code_(other.code_) {}
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  pid_t pid() const { return pid_; }
  // Whether the child is still running (it has not ended by now).
  bool running() {
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    end(status);
    return false;
  }
  void kill(int signal = SIGKILL) {
    if (pid_ > 0 && !ended_) ::kill(pid_, signal);
  }
  // Waits for the child: its exit code, or 100 + the signal that ended it.
  int exitCode() {
    if (!ended_) {
      int status = 0;
      waitpid(pid_, &status, 0);
      end(status);
    }
    return code_;
  }

 private:
  void end(int status) {
    ended_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }

  pid_t pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
};

class Signal {
 public:
  Signal() { EXPECT_EQ(pipe(fds_), 0); }
  ~Signal() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  void post() { EXPECT_EQ(::write(fds_[1], "x", 1), 1); }
  void wait() {
    char c;
    EXPECT_EQ(::read(fds_[0], &c, 1), 1);
  }

 private:
  int fds_[2];
};

}  // namespace testkit
