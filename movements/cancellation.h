// Cancelling sales: every unpaid line of a client due in a period deleted at once, its goods
// given back to stock when the operator asks for it.
#pragma once

namespace movements {

// Menu routine: the client list, the period and the grid of the client's unpaid lines due in it.
void CANC_CONTA();

// Callback of the account-lines grid: F1 cancels every line of the view, Esc closes the grid,
// every other key is ignored.
int COMO2PAGA(int mode, int column);

}  // namespace movements
