// The outcome of a file operation inside the engine: success, or the error class, the
// operating-system error and what was being done. Turned into an ErrorInfo at the boundary.
#pragma once

#include <string>

#include "engine/error_hook.h"

namespace engine {

struct Status {
  int genCode = 0;  // 0: success
  int osCode = 0;
  std::string operation;
  std::string description;

  bool ok() const { return genCode == 0; }
  static Status success() { return {}; }
  static Status failure(int genCode, int osCode, std::string operation, std::string description) {
    return Status{genCode, osCode, std::move(operation), std::move(description)};
  }
};

}  // namespace engine
