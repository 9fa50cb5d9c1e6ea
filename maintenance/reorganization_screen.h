// ORGANIZAR, the screen of the goods re-organisation (store/goods_reorganization.h): the warning,
// the question, the wait boxes, and the failure told in plain words.
#pragma once

#include <string>
#include <vector>

#include "store/goods_reorganization.h"

namespace maintenance {

// The lines shown for a result other than Done (code page 850).
std::vector<std::string> reorganizeMessage(const store::ReorganizeResult& result);

// The menu routine.
void ORGANIZAR();

}  // namespace maintenance
