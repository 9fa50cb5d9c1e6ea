// The counter documents printed from sale lines: the counter invoice of one sale note, numbered
// from the settings record's counter, and the receipt of one client's lines due in a period.
#pragma once

#include <string>

#include "core/date.h"

namespace movements {

// Menu routine: client list, note header and the note's lines; F1 prints the invoice.
void DEBALCAO();
// Grid callback of the invoice screen: F1 prints, Esc closes, other keys are ignored.
int PRINTNOTA(int mode, int column);

// Menu routine: client list, the period of due dates and the client's lines in it; F1 prints
// the receipt.
void RECIBO();
// Grid callback of the receipt screen: F1 prints, Esc closes, other keys are ignored.
int PRINTRECIBO(int mode, int column);

// Module-wide state of the receipt screen, read by its grid callback.
struct ReceiptState {
  std::string client;  // NOME as stored
  core::Date start, end;
};
ReceiptState& receiptState();

}  // namespace movements
