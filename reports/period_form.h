// The period form of the cash report and the commission sheet: "De" and " até" dates, both
// today at first, in a small window at rows 5 to 8.
#pragma once

#include <optional>
#include <string_view>

#include "core/date.h"

namespace reports {

struct Period {
  core::Date from;
  core::Date to;  // may be empty or before `from`: such a period selects nothing
};

// Reads the period; an empty start date shows `invalid` and the form again in the same
// window. Nullopt on Esc. The window is closed on return.
std::optional<Period> askPeriod(std::string_view invalid);

}  // namespace reports
