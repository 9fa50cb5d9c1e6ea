// The chain of the system's routines now running, for the error handler's report. A routine
// marks itself on entry with ROUTINE("SAIDAS"); the mark records its name and the source file
// and line of the mark, and is removed when the routine returns (also by an exception).
#pragma once

#include <source_location>
#include <string>
#include <vector>

namespace core {

struct CallFrame {
  const char* routine;
  const char* file;  // source file of the routine
  int line;
};

class RoutineMark {
 public:
  explicit RoutineMark(const char* routine, std::source_location where = std::source_location::current());
  ~RoutineMark();
  RoutineMark(const RoutineMark&) = delete;
  RoutineMark& operator=(const RoutineMark&) = delete;
};

// The frames now running, innermost first.
std::vector<CallFrame> callChain();

// Module name of a source file: its base name without folders ("movements/sales.cpp" -> "sales.cpp").
std::string moduleOf(const char* file);

}  // namespace core

#define ROUTINE(name) ::core::RoutineMark routineMark_(name)
