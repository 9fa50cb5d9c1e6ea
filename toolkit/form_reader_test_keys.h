// Key sequences for the form tests, written as text: plain characters stand for themselves and
// names in angle brackets for special keys ("12<Left>3<Enter>").
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/keys.h"

namespace toolkit::testing_keys {

// Answers one code per plain character or bracketed name, so "12<Left>3<Enter>" gives five. A "<"
// always opens a name and cannot be typed itself; an unclosed or unknown name throws.
inline std::vector<int> keys(std::string_view text) {
  using namespace terminal;
  // std::less<> lets find() take a string_view without building a string.
  static const std::map<std::string, int, std::less<>> names = {
      {"Up", kUp}, {"Down", kDown}, {"Left", kLeft}, {"Right", kRight}, {"Home", kHome}, {"End", kEnd},
      {"Enter", kEnter}, {"Esc", kEsc}, {"Tab", kTab}, {"ShiftTab", kShiftTab}, {"PgUp", kPgUp},
      {"PgDn", kPgDn}, {"CtrlW", kCtrlW}, {"CtrlHome", kCtrlHome}, {"Ins", kIns}, {"CtrlU", kCtrlU},
      {"CtrlLeft", kCtrlLeft}, {"CtrlRight", kCtrlRight}, {"BS", kBackspace}, {"Del", kDel},
      {"CtrlT", kCtrlT}, {"CtrlY", kCtrlY}, {"CtrlBS", kCtrlBackspace}, {"F10", kF10}};
  std::vector<int> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') {
      // Through unsigned char, so that bytes above 127 do not become negative codes.
      out.push_back(static_cast<unsigned char>(text[i]));
      continue;
    }
    const std::size_t close = text.find('>', i);
    // A missing ">" is treated like an unknown name, so one test below covers both.
    auto it = close == std::string_view::npos ? names.end() : names.find(text.substr(i + 1, close - i - 1));
    if (it == names.end()) throw std::invalid_argument("unknown key in " + std::string(text));
    out.push_back(it->second);
    // Stops on the ">"; the loop's own increment steps past it.
    i = close;
  }
  return out;
}

}  // namespace toolkit::testing_keys
