/*
 * Keeps one guard pointer for the whole process, null until set, without owning it.
 */
#include "engine/record_guard.h"

namespace engine {
namespace {

RecordGuard*& guardSlot() {
  static RecordGuard* guard = nullptr;
  return guard;
}

}  // namespace

void setRecordGuard(RecordGuard* guard) { guardSlot() = guard; }
RecordGuard* recordGuard() { return guardSlot(); }

}  // namespace engine
