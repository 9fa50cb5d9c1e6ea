// Reports over the movement tables (sale lines, inflow lines), run from the print menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/date.h"

namespace reports {

// The cash report of a period: what the sale lines moved in it brought in and left to receive.
void ICAIXA();

// The commission sheet of the employee highlighted in the employees register.
void COMISIONA();

// Every inflow and sale line of one goods item, chosen from the goods list.
void RELMOV();

// The NOME of the first live supplier (in table order) whose CODIGO is `code`; 50 blanks when
// none has it.
using SupplierName = std::function<std::string(double code)>;
// A SupplierName answered from one pass over the suppliers.
SupplierName supplierIndex();

// The body of RELMOV for the goods named `goods` (NOME as stored), after the page header.
void movementBody(const std::string& goods, const SupplierName& supplierName);

// The clients with an unpaid sale line due from today to today plus their tolerance.
void ARECEBER();

// The live clients (record numbers, table order) that ARECEBER lists on `today`: those with a
// live sale line of the same NOME and CODIGO, not paid, due from today to today plus the
// client's TOLERANCIA days. One pass over the clients and one over the sale lines.
std::vector<long> clientsDueToday(const core::Date& today);

// The body of ARECEBER for the clients given (record numbers), after the page header.
void receivablesBody(const std::vector<long>& clients, const core::Date& today);

}  // namespace reports
