// The operator of the movement screens: the seller code and the movement date given at the
// operator prompt. Program-wide values: they outlive the screen that set them, and the sales
// and settling screens share them.
#pragma once

#include "core/date.h"

namespace movements {

struct OperatorState {
  int FCOD = 0;            // seller code (funcion.CODIGO)
  core::Date TDATAMOV;     // movement date
};

OperatorState& operatorState();
void resetOperatorState();

}  // namespace movements
