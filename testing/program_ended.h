// The program's end as tests see it: while an EndsByThrowing lives, every way out of the
// program (toolkit::programExit: a confirmed exit, the error handler's "Sair", a hang-up)
// throws ProgramEnded with the exit code instead of ending the process.
#pragma once

#include "toolkit/events.h"

namespace testkit {

struct ProgramEnded {
  int code;
};

class EndsByThrowing {
 public:
  EndsByThrowing() {
    toolkit::setProgramExit([](int code) { throw ProgramEnded{code}; });
  }
  ~EndsByThrowing() { toolkit::setProgramExit(nullptr); }
  EndsByThrowing(const EndsByThrowing&) = delete;
  EndsByThrowing& operator=(const EndsByThrowing&) = delete;
};

}  // namespace testkit
