// Bytes from a UTF-8 text terminal to key codes (keys.h) and mouse events.
//
// Understands plain characters (UTF-8, taken when code page 850 has them), control keys,
// the xterm/VT220 cursor and function-key sequences with their Ctrl modifier, the rxvt and
// Linux console variants, ESC + letter as Alt-letter, and SGR (1006) and X10 mouse reports.
// Extra sequences (from the terminal's terminfo entry) can be added and take precedence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/terminal.h"

namespace terminal {

struct DecodeResult {
  std::vector<InputEvent> events;
  std::size_t consumed = 0;  // bytes decoded; the rest is the start of an unfinished sequence
};

class KeyDecoder {
 public:
  KeyDecoder();

  // Adds (or replaces) a sequence that stands for one key.
  void addSequence(std::string sequence, int key);

  // Whether more bytes may still come to finish what the input ends with.
  enum class MoreBytes { MayFollow, None };

  // Decodes as much of bytes as forms complete input. While more may follow (within the escape
  // delay) an unfinished escape sequence or UTF-8 character at the end is left unconsumed; when
  // none will, it is resolved: a lone ESC is the Esc key, ESC + letter an Alt-letter, anything
  // else unfinished is dropped.
  DecodeResult decode(std::string_view bytes, MoreBytes more) const;

 private:
  struct Step {
    enum Kind { Done, NeedMore } kind = Done;
    std::size_t length = 0;
  };
  Step decodeOne(std::string_view in, bool final, std::vector<InputEvent>& out) const;
  Step decodeEscape(std::string_view in, bool final, std::vector<InputEvent>& out) const;
  Step decodeCsi(std::string_view in, bool final, std::vector<InputEvent>& out) const;
  Step decodeUtf8(std::string_view in, bool final, std::vector<InputEvent>& out) const;
  // Longest table sequence at the start of in: its length (0 none); prefix tells whether
  // in is a proper prefix of some sequence.
  std::size_t matchTable(std::string_view in, int& key, bool& prefix) const;

  std::vector<std::pair<std::string, int>> table_;
};

}  // namespace terminal
