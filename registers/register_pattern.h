// The register browser pattern shared by the goods, suppliers, clients and employees registers,
// and the two small routines the movement screens borrow from it: NCODIGO and POEZERO.
#pragma once

namespace toolkit {
class GetField;
}

namespace registers {

// Code for a record about to be appended to the current area's table: from the file's record
// count (deleted records included) plus one upwards, the first code no record without the
// delete flag bears. The search filter does not narrow the scan; the record pointer is left
// where the scan ended. Callers that append take the table's append lock around this call and
// the append, so two stations never compute the same code.
long NCODIGO();

// Exit check of the eight-position note-number fields (picture "99999999"): replaces the
// field's text by its numeric value zero-filled to the same number of positions (123 gives
// 00000123, blanks give eight zeros). Always accepts the field.
bool POEZERO(toolkit::GetField& field);

}  // namespace registers
