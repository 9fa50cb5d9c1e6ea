// The program's clock: today's date, the time of day and a monotonic time for waits. Every
// wait with a timeout runs on this clock, so tests fix the date and advance time virtually.
#pragma once

#include <cstdint>
#include <string>

#include "core/date.h"

namespace core {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
  virtual double secondsSinceMidnight() = 0;   // local time of day
  virtual double monotonicSeconds() = 0;       // only differences are meaningful
};

// Wall clock of the machine (local time).
class SystemClock final : public Clock {
 public:
  Date today() override;
  double secondsSinceMidnight() override;
  double monotonicSeconds() override;
};

// A clock that moves only when told: tests and the headless terminal.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(Date today = *Date::fromYmd(2026, 12, 15), double timeOfDay = 9 * 3600.0)
      : today_(today), timeOfDay_(timeOfDay) {}
  Date today() override { return today_; }
  double secondsSinceMidnight() override { return timeOfDay_; }
  double monotonicSeconds() override { return elapsed_; }
  void setToday(Date d) { today_ = d; }
  void advance(double seconds);

 private:
  Date today_;
  double timeOfDay_;
  double elapsed_ = 0;
};

// The program-wide clock (the system clock unless a test installs another).
Clock& clock();
void setClock(Clock* c);  // nullptr restores the system clock

// "hh:mm:ss" of a time of day in seconds.
std::string timeText(double secondsSinceMidnight);

}  // namespace core
