// A test's screen: a headless terminal on virtual time made the program's terminal, the
// toolkit's and the form reader's state fresh, the program's end thrown as ProgramEnded, and the
// desktop drawn (none for a test of the plain screen). When the session ends it checks that the
// key script ran out: a routine that returned before reading every scripted key would otherwise
// skip, silently, the checks scripted inside its waits.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "terminal/headless_terminal.h"
#include "testing/program_ended.h"
#include "toolkit/form_reader.h"
#include "toolkit/windows.h"

namespace testkit {

// Fails the running test when keys, clicks or checks of the script were never reached.
inline void expectScriptRanOut(const terminal::HeadlessTerminal& term) {
  EXPECT_EQ(term.scriptLeft(), 0u) << "the routine never reached every scripted key and check";
}

class ScreenSession {
 public:
  explicit ScreenSession(terminal::HeadlessTerminal& term, std::optional<std::string> desktop = "Teste")
      : term_(term) {
    terminal::setTerminal(&term_);
    toolkit::resetKt();
    toolkit::resetFormReader();
    if (desktop) toolkit::DESKTOP({.title = *desktop});
  }
  ~ScreenSession() {
    expectScriptRanOut(term_);
    terminal::setTerminal(nullptr);
  }
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;

 private:
  terminal::HeadlessTerminal& term_;
  EndsByThrowing ends_;
};

}  // namespace testkit
