#include "store/reorganization_scratch.h"

#include "store/catalogue.h"
#include "store/engine/workspace.h"

namespace store {

void removeReorganizationLeftovers() {
  engine::removeAbandonedScratch(kReorganizationScratch);
  engine::removeAbandonedScratch(tableDef(kEstoque).path);
  engine::eraseFile(kReorganizationScratch);
}

}  // namespace store
