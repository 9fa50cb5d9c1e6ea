// Reports over the suppliers, clients and employees (areas 3, 2 and 8), run from the print
// pull-downs of their registers on the register's current record or current view (all live
// records, or those its search text leaves).
#pragma once

namespace reports {

// Suppliers: every supplier, the current one's card, the active ones, the inactive ones.
void FGERAL();
void FSELEC();
void FATIVO();
void FINATIVO();

// Clients: every client, the current one's card, those with unpaid accounts (also from the
// main menu), and the current one's account lines due in a date range.
void CLIG();
void FICHACLI();
void INACLIG();
void CLICON();

// Employees: every employee and the current one's card.
void FUNG();
void FICHAFUN();

}  // namespace reports
