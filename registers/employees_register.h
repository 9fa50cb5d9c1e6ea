// The employees register (area 8): host CADFUNC, key callback USUARIO4, form GET_FUNC.
#pragma once

#include "registers/register_pattern.h"

namespace registers {

const RegisterDescription& employeesRegister();
const FormDescription& employeesForm();

void CADFUNC();
int USUARIO4(int mode, int column);
bool GET_FUNC();

}  // namespace registers
