// The suppliers register (area 3): host FORNECEDOR, key callback USUARIO2, form GETFORNEC.
#pragma once

#include "registers/register_pattern.h"

namespace registers {

const RegisterDescription& suppliersRegister();
const FormDescription& suppliersForm();

void FORNECEDOR();
int USUARIO2(int mode, int column);
bool GETFORNEC();

}  // namespace registers
