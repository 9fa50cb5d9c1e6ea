// The counter-invoice number: config.NOTAS, the number of the last counter invoice printed.
#pragma once

#include <optional>
#include <string>

namespace movements {

// Adds one to NOTAS under the settings record's lock and answers the new number zero-padded to
// the field's width, so two stations never draw the same number. The current area is left as
// it was. No number when the next one no longer fits the field: NOTAS is then left unchanged.
std::optional<std::string> NEWNOT();

}  // namespace movements
