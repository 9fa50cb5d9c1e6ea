/*
 * Walks the refused booking's `why` boxes in order, one MSGBOX1 call each.
 */
#include "movements/booking_notice.h"

#include "toolkit/message_boxes.h"

namespace movements {

void tellRefusal(const Booking& booking) {
  for (const toolkit::MessageText& box : booking.why) toolkit::MSGBOX1(box);
}

}  // namespace movements
