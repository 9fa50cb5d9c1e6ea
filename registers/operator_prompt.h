// FUNCCOD: the movement date and the code of the employee who makes the movement, confirmed
// by name. Used before a sale and before settling client accounts.
#pragma once

#include <optional>

#include "core/date.h"

namespace registers {

// Answers the confirmed employee's code, or nothing when the user left with Esc. Either way
// `datam` holds the date last entered (today's date when none was typed). On return the
// employees area is selected and, after a confirmation, stands on that employee, so the next
// call offers the same code first.
std::optional<int> FUNCCOD(core::Date& datam);

}  // namespace registers
