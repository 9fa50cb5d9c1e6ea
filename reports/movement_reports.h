// Reports over the movement tables (sale lines, inflow lines), run from the print menu.
#pragma once

#include <vector>

#include "core/date.h"

namespace reports {

// The clients with an unpaid sale line due from today to today plus their tolerance.
void ARECEBER();

// The live clients (record numbers, table order) that ARECEBER lists on `today`: those with a
// live sale line of the same NOME and CODIGO, not paid, due from today to today plus the
// client's TOLERANCIA days. One pass over the clients and one over the sale lines.
std::vector<long> clientsDueToday(const core::Date& today);

// The body of ARECEBER for the clients given (record numbers), after the page header.
void receivablesBody(const std::vector<long>& clients, const core::Date& today);

}  // namespace reports
