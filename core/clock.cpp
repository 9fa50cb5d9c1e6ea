/*
 * Hands out time through one replaceable pointer: clock() answers the installed clock, or a system
 * clock built on first use.
 */
#include "core/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace core {

namespace {
Clock* gClock = nullptr;

std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}
}  // namespace

Date SystemClock::today() {
  auto tm = localNow();
  return *Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

double SystemClock::secondsSinceMidnight() {
  auto tm = localNow();
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
}

double SystemClock::monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ManualClock::advance(double seconds) {
  elapsed_ += seconds;
  timeOfDay_ += seconds;
  // One advance may cross several midnights: 172,800 s from 09:00 moves the date two days and ends
  // at 09:00 again.
  while (timeOfDay_ >= 86400.0) {
    timeOfDay_ -= 86400.0;
    today_ = today_.plusDays(1);
  }
}

Clock& clock() {
  static SystemClock system;
  return gClock ? *gClock : system;
}

// The pointer is not owned: the clock must outlive its installation.
void setClock(Clock* c) { gClock = c; }

std::string timeText(double s) {
  // Fractions are cut and hours wrap: 90061.9 gives 01:01:01.
  int t = static_cast<int>(s);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", (t / 3600) % 24, (t / 60) % 60, t % 60);
  return buf;
}

}  // namespace core
