/*
 * Routes failures through one process-wide hook and checks the answer against what the failure
 * allows before the caller gets it. Captures and watches swap that hook for their scope, so they
 * must end in reverse order of creation. Notices use a separate hook that neither replaces.
 */
#include "engine/error_hook.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Module-wide state of the error hook; tests reset it through setErrorHook/setNetworkError.
struct HookState {
  ErrorHook hook;
  NoticeHook noticeHook;
  bool networkError = false;
};

HookState& state() {
  static HookState s;
  return s;
}

void printTo(std::FILE* out, const char* kind, const ErrorInfo& info) {
  std::fprintf(out, "%s %s/%d  %s: %s\n", kind, info.subsystem.c_str(), info.subCode.value_or(0),
               info.description.c_str(), info.fileName.empty() ? info.operation.c_str() : info.fileName.c_str());
  std::fflush(out);
}

[[noreturn]] void endProgram(const ErrorInfo& info) {
  printTo(stderr, "Erro", info);
  // std::exit does not unwind the stack, so destructors of the callers' locals do not run.
  std::exit(1);
}

}  // namespace

void setErrorHook(ErrorHook hook) { state().hook = std::move(hook); }

void setNoticeHook(NoticeHook hook) { state().noticeHook = std::move(hook); }

void notice(const ErrorInfo& info) {
  if (state().noticeHook)
    state().noticeHook(info);
  else
    printTo(stderr, "Aviso", info);
}

ErrorAnswer raiseError(const ErrorInfo& info) {
  if (!state().hook) endProgram(info);
  ErrorAnswer answer = state().hook(info);
  if (answer == ErrorAnswer::Retry && !info.canRetry) endProgram(info);
  if (answer == ErrorAnswer::Default && !info.canDefault) endProgram(info);
  return answer;
}

ErrorCapture::ErrorCapture() : previous_(state().hook) {
  state().hook = [this](const ErrorInfo& info) {
    if (!failed_) first_ = info;
    failed_ = true;
    // raiseError still checks this answer: a failure without canDefault ends the program even
    // inside a capture.
    return ErrorAnswer::Default;
  };
}

ErrorCapture::~ErrorCapture() { state().hook = std::move(previous_); }

ErrorWatch::ErrorWatch() : previous_(state().hook) {
  state().hook = [this](const ErrorInfo& info) {
    // Calling an empty std::function would throw, so a missing outer hook ends the program here,
    // as in raiseError.
    if (!previous_) endProgram(info);
    const ErrorAnswer answer = previous_(info);
    // Stays set once one failure is answered Default, even if later ones are retried.
    if (answer == ErrorAnswer::Default) gaveUp_ = true;
    return answer;
  };
}

ErrorWatch::~ErrorWatch() { state().hook = std::move(previous_); }

bool networkError() { return state().networkError; }
void setNetworkError(bool value) { state().networkError = value; }

}  // namespace engine
