// Test helper: a one-way signal between a test and a child process it forks (a pipe).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

namespace engine::testing {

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

}  // namespace engine::testing
