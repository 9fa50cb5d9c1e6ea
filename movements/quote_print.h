// The printed quote: the lines of the visit's quote, in table order, with their amounts, the
// total and the place-and-date foot.
#pragma once

namespace movements {

// Line amounts less their DESCONTO percent.
void PRINTDEC();
// Line amounts without discount.
void PRINTSDEC();

// F4 of the quote list: "Deseja realmente imprimir orçamento ?", the printer check, then
// "Cancular descontos ?" chooses PRINTDEC ("Sim") or PRINTSDEC (anything else).
void printQuote();

}  // namespace movements
