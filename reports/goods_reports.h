// Reports over the goods (area 1).
#pragma once

namespace reports {

// The analytic report of every goods item in the goods register's current view (all live goods,
// or those its search text leaves), run from the register's print pull-down, item "Geral".
void IMPGERAL();

}  // namespace reports
