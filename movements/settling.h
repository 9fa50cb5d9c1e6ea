// Settling client accounts: every unpaid line of a client due in a period marked paid at once,
// dated with the settlement date.
#pragma once

namespace movements {

// Menu routine: the operator prompt (its date is the settlement date), the client list, the
// period and the grid of the client's unpaid lines due in it.
void ABATE_CONTA();

// Callback of the account-lines grid: F1 settles every line of the view, Esc closes the grid,
// every other key is ignored.
int COMOPAGA(int mode, int column);

}  // namespace movements
