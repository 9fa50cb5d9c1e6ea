/*
 * Holds one process-wide hook; while none is set, fileFault answers 0 and every step runs.
 */
#include "store/engine/file_faults.h"

namespace engine {
namespace {

FileFaultHook& hook() {
  static FileFaultHook h;
  return h;
}

}  // namespace

void setFileFault(FileFaultHook h) { hook() = std::move(h); }

int fileFault(FileStep step, const std::string& path) { return hook() ? hook()(step, path) : 0; }

}  // namespace engine
