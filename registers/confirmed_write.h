// The write of a record the operator confirmed in a form, safe against other stations: the
// record is locked and read again, a record another station deleted meanwhile is refused, only
// the fields the operator changed are written (what other stations changed in the others
// stays), and a value that does not fit its field is refused before anything is written.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace registers {

// Takes the current record's lock, which reads the record again. When another station deleted
// the record meanwhile, gives the lock back, tells the operator and answers false: the caller
// writes nothing.
bool lockLiveRecord();

// Whether the operator changed a buffer from the value the form showed: character values
// without their trailing blanks, numbers by value, anything else as it stands.
bool changed(const core::Value& shown, const core::Value& edited);

// The operator's words for the field after a label: "Preço de custo..:" gives "Preço de custo",
// "Telefone..: (0xx)" gives "Telefone".
std::string fieldWords(std::string_view label);

// Tells the operator that a value is too big for the field (named in the operator's words).
void refuseTooBig(std::string_view words);

}  // namespace registers
