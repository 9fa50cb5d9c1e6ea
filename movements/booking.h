// Booking a movement line against stock. Both routines start with the line's area selected,
// standing on the line, which this station has locked; they leave it so. Every other record is
// changed under its own lock, taken after the line's (line, then client, then goods), and read
// again once locked, so stations booking the same goods at once never lose a change.
#pragma once

#include "store/engine/workspace.h"

namespace movements {

// A sale line's stock taken: BAIXA set; an unpaid line (PAGA "N") makes the client owe
// (DEVE "S"); the goods lose the line's QTDE.
void bookSale(engine::Workspace& w, long clientRecno, long goodsRecno);

// An inflow line added to stock: BAIXA set; the goods gain the line's QTDE and take its unit
// cost PRECOCUST as their cost price PRECOCUSTO.
void bookInflow(engine::Workspace& w, long goodsRecno);

}  // namespace movements
