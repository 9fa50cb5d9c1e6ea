// What a screen that books a line shows of a refused booking.
#pragma once

#include "movements/booking.h"

namespace movements {

// Shows the booking's boxes one after the other; nothing when it was made.
void tellRefusal(const Booking& booking);

}  // namespace movements
