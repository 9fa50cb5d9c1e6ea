#include "core/call_trace.h"

#include <cstring>

namespace core {

namespace {
// One thread runs the whole program; the chain is a plain stack.
std::vector<CallFrame>& frames() {
  static std::vector<CallFrame> stack;
  return stack;
}
}  // namespace

RoutineMark::RoutineMark(const char* routine, std::source_location where) {
  frames().push_back({routine, where.file_name(), static_cast<int>(where.line())});
}

RoutineMark::~RoutineMark() { frames().pop_back(); }

std::vector<CallFrame> callChain() { return {frames().rbegin(), frames().rend()}; }

std::string moduleOf(const char* file) {
  const char* slash = std::strrchr(file, '/');
  return slash ? slash + 1 : file;
}

}  // namespace core
