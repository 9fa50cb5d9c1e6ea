// Booking a movement line against stock. The routines start with the line's area selected,
// standing on the line as this station last read it; they take the line's lock (reading it
// again) and leave it held. Every other record is locked after the line (line, then client,
// then goods) and read again once locked, so stations booking the same goods at once never lose
// a change; the stock is checked there, under the lock, and every value is checked against its
// field before anything is written. A line another station deleted, booked or (a sale) paid or
// unpaid since this station read it is refused with a message and nothing written. The changes
// to the line, the client and the goods are written all or nothing (store/journal.h).
#pragma once

#include <vector>

#include "engine/workspace.h"
#include "toolkit/message_boxes.h"

namespace movements {

// What came of a booking: made, or not, with the boxes that tell the operator why, one after the
// other (none when the error handler already said why: the journal could not be written). The
// screens show them (booking_notice.h); the routines below show nothing themselves.
struct Booking {
  bool made = false;
  std::vector<toolkit::MessageText> why;
  explicit operator bool() const { return made; }
};

// A sale line's stock taken: BAIXA set; an unpaid line (PAGA "N") makes the client owe
// (DEVE "S"); the goods lose the line's QTDE. False, with the reason given and nothing written,
// when the stock no longer covers the line, the new stock does not fit its field, or the
// booking's journal cannot be written (told by the error handler).
Booking bookSale(engine::Workspace& w, long clientRecno, long goodsRecno);

// An inflow line added to stock: BAIXA set; the goods gain the line's QTDE and take its unit
// cost PRECOCUST as their cost price PRECOCUSTO. False, with the reason shown and nothing
// written, when the new stock or the cost does not fit the goods' fields, or the booking's
// journal cannot be written.
Booking bookInflow(engine::Workspace& w, long goodsRecno);

// A sale line cancelled: deleted, and, when goodsRecno is not 0 and the line's stock was taken
// (BAIXA), its QTDE given back to those goods, provided they still carry the line's name and
// code once locked and read again; the stock and BAIXA change all or nothing. A line whose
// stock was never taken gives nothing back. False, with the reason given and nothing written,
// when the stock given back would not fit the goods' QTDE or the journal cannot be written
// (the line is then kept), and, saying nothing, when another station deleted the line or changed
// its PAGA since this station read it (the line stays as that station left it).
Booking cancelSale(engine::Workspace& w, long goodsRecno);

}  // namespace movements
