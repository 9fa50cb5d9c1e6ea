// Values taken from fuzz input, shared by the targets that format and edit them.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <limits>

#include "core/date.h"
#include "core/value.h"

namespace fuzzing {

// Any double, and the ones a damaged table's number field reads as ("inf", "-inf", "nan").
inline double numberFrom(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: return std::numeric_limits<double>::infinity();
    case 1: return -std::numeric_limits<double>::infinity();
    case 2: return std::numeric_limits<double>::quiet_NaN();
    default: return in.ConsumeFloatingPoint<double>();
  }
}

// A stored date (YYYYMMDD) when the eight bytes make one, else the empty date.
inline core::Date dateFrom(FuzzedDataProvider& in) {
  auto date = core::Date::parseStored(in.ConsumeBytesAsString(8));
  return date ? *date : core::Date();
}

}  // namespace fuzzing
