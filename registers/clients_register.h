// The clients register (area 2): host CADCLIE, key callback USUARIO3, form GETCLIENTE.
#pragma once

#include "registers/register_pattern.h"

namespace registers {

const RegisterDescription& clientsRegister();
const FormDescription& clientsForm();

void CADCLIE();
int USUARIO3(int mode, int column);
bool GETCLIENTE();

}  // namespace registers
