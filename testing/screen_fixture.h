// Test fixture of the screens: a screen session (screen_session.h) over the fixture's terminal,
// with the desktop titled "Teste" unless the fixture names another or none.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/headless_terminal.h"
#include "terminal/keys.h"
#include "testing/screen_session.h"

namespace testkit {

class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(std::optional<std::string> desktop = "Teste") : session_(term, std::move(desktop)) {}

  std::uint8_t attr(std::string_view color) const { return term.attrOf(color); }
  std::uint8_t attrAt(int row, int col) const { return term.attrAt(row, col); }
  std::string text(int row, int col, int len) const { return term.text(row, col, len); }
  // Runs fn when the script reaches this point, i.e. while the routine under test waits.
  void whileWaiting(std::function<void()> fn) { term.checkpoint(std::move(fn)); }

  terminal::HeadlessTerminal term;

 private:
  ScreenSession session_;
};

}  // namespace testkit
