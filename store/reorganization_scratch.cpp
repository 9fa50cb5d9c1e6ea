/*
 * Clears from disk what a killed goods re-organisation left behind.
 */
#include "store/reorganization_scratch.h"

#include "engine/workspace.h"
#include "store/catalogue.h"

namespace store {

void removeReorganizationLeftovers() {
  engine::removeAbandonedScratch(kReorganizationScratch);
  // These scratch files lie beside the goods table, not beside backup.dbf.
  engine::removeAbandonedScratch(tableDef(kEstoque).path);
  engine::eraseFile(kReorganizationScratch);
}

}  // namespace store
