/*
 * Keeps one program-wide operator record, built on first use and reset by assignment.
 */
#include "movements/operator_state.h"

namespace movements {

OperatorState& operatorState() {
  static OperatorState state;
  return state;
}

void resetOperatorState() { operatorState() = OperatorState{}; }

}  // namespace movements
