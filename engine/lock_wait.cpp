#include "engine/lock_wait.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace engine {
namespace {

LockWaitObserver*& observerSlot() {
  static LockWaitObserver* observer = nullptr;
  return observer;
}

// The signal that wakes a blocked lock request for a look. Its handler does nothing and is
// installed without SA_RESTART, so the request returns EINTR instead of going on.
int lookSignal() { return SIGRTMIN + 3; }

void onLook(int) {}

// Interrupts the lock requests of this thread, and of no other, every kLockWaitLook seconds
// while it lives. The signal is blocked outside the request itself, so nothing the observer does
// between two requests is ever interrupted; a look that falls between unblocking it and
// entering the request runs its empty handler there, and the next one interrupts the request.
class Looks {
 public:
  Looks() {
    struct sigaction sa {};
    sa.sa_handler = onLook;
    sigemptyset(&sa.sa_mask);
    sigaction(lookSignal(), &sa, nullptr);  // again at every wait: nobody may have reset it
    sigemptyset(&signal_);
    sigaddset(&signal_, lookSignal());
    pthread_sigmask(SIG_BLOCK, &signal_, &saved_);
    sigevent ev{};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = lookSignal();
    ev._sigev_un._tid = gettid();
    armed_ = timer_create(CLOCK_MONOTONIC, &ev, &timer_) == 0;
    if (!armed_) return;  // the request then simply waits until granted
    const long ns = static_cast<long>(kLockWaitLook * 1e9);
    const itimerspec every{{0, ns}, {0, ns}};
    timer_settime(timer_, 0, &every, nullptr);
  }
  ~Looks() {
    if (armed_) timer_delete(timer_);
    timespec none{0, 0};
    while (sigtimedwait(&signal_, nullptr, &none) > 0) {
    }  // a look still pending is taken, not delivered later
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  Looks(const Looks&) = delete;
  Looks& operator=(const Looks&) = delete;

  // One blocking request: 0 when granted, EINTR at a look, or another errno.
  int request(int fd, off_t offset, locks::Kind kind) {
    pthread_sigmask(SIG_UNBLOCK, &signal_, nullptr);
    const int err = locks::waitLockOnce(fd, offset, kind);
    pthread_sigmask(SIG_BLOCK, &signal_, nullptr);
    return err;
  }

 private:
  sigset_t signal_{}, saved_{};
  timer_t timer_{};
  bool armed_ = false;
};

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void setLockWaitObserver(LockWaitObserver* observer) { observerSlot() = observer; }
LockWaitObserver* lockWaitObserver() { return observerSlot(); }

int waitForLock(int fd, off_t offset, locks::Kind kind, LockWait what) {
  if (int err = locks::tryLock(fd, offset, kind); err != EAGAIN) return err;
  LockWaitObserver* observer = lockWaitObserver();
  if (!observer) return locks::waitLock(fd, offset, kind);
  const auto start = std::chrono::steady_clock::now();
  observer->begins(what);
  int err = EINTR;
  {
    Looks looks;
    while ((err = looks.request(fd, offset, kind)) == EINTR) {
      what.seconds = since(start);
      observer->lasts(what);
    }
  }
  what.seconds = since(start);
  observer->ends(what);
  return err;
}

}  // namespace engine
