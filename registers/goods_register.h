// The goods register (area 1): host ESTOQUE, key callback USUARIO, form GETESTO, the quick stock
// movement of F5 and the form's lookups of supplier, unit and group.
#pragma once

#include "core/value.h"
#include "registers/register_pattern.h"

namespace registers {

const RegisterDescription& goodsRegister();
const FormDescription& goodsForm();

void ESTOQUE();
int USUARIO(int mode, int column);
bool GETESTO();

// F5: adds to and takes from QTDE of the current item without a movement line. Answers the
// grid action: refresh when left with Esc, else continue.
int quickMovement();
// The movement once confirmed, on the current item: its lock taken and the item read again (one
// another station deleted meanwhile is refused, told), then the inflow, and the outflow when the
// stock covers it; a stock too big for QTDE is refused, told, with nothing written.
void moveStock(const core::Value& entrada, const core::Value& saida);

// Exit checks of the goods form; each takes the buffer it reads and replaces, always accepts
// and leaves area 1 selected. A miss opens a picker over the whole table; the highlighted
// record's value is taken (blank, or 0 for the supplier, past the last record).
bool TIRAFOR(core::Value& tfornecedor);
bool GETUNI(core::Value& tum);
bool GETGRUPO(core::Value& tgrupo);

}  // namespace registers
