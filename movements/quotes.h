// Quotes: goods and quantities put on a price list for a customer and printed, with or without
// the goods' promotional discounts. A quote changes nothing else; its lines live in the quote
// table under the visit's own tag until a start-up empties the table.
#pragma once

#include <string>

namespace movements {

// Program-wide: the tag of the quote opened last (it outlives the screen).
struct QuoteState {
  std::string FILTRO;
};
QuoteState& quoteState();

// Menu routine: the goods list above, the visit's quote below.
void ORCAMENTO();

// Callback of the goods list: F1 adds the highlighted goods to the quote, F2 gives the focus
// to the quote list, search keys narrow the list; any other key closes it.
int ORCAMENTA(int mode, int column);

// Callback of the quote list: F3 deletes the highlighted line, F4 prints the quote; any other
// key closes the list.
int HAHAHA(int mode, int column);

// Callback that closes the grid as soon as it has drawn its rows: the quote list shown once.
int SOMOSTRA(int mode, int column);

}  // namespace movements
