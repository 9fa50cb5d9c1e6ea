// Test fixture of the toolkit: a headless terminal on virtual time, fresh toolkit state, the
// desktop set up at 25 x 85, and an exit hook that throws ProgramEnded instead of ending.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "toolkit/events.h"
#include "toolkit/terminal/headless_terminal.h"
#include "toolkit/terminal/keys.h"
#include "toolkit/windows.h"

namespace toolkit {

struct ProgramEnded {
  int code;
};

class ToolkitTest : public ::testing::Test {
 protected:
  ToolkitTest() {
    terminal::setTerminal(&term);
    resetKt();
    setProgramExit([](int code) { throw ProgramEnded{code}; });
    DESKTOP({.title = "Teste"});
  }
  ~ToolkitTest() override {
    setProgramExit(nullptr);
    terminal::setTerminal(nullptr);
  }

  std::uint8_t attr(std::string_view color) const { return term.attrOf(color); }
  std::uint8_t attrAt(int row, int col) const { return term.attrAt(row, col); }
  std::string text(int row, int col, int len) const { return term.text(row, col, len); }
  // Runs fn when the script reaches this point, i.e. while the routine under test waits.
  void whileWaiting(std::function<void()> fn) { term.checkpoint(std::move(fn)); }

  terminal::HeadlessTerminal term;
};

}  // namespace toolkit
