#include "terminal/keys.h"

#include <string_view>

namespace terminal {

int altKey(char letter) {
  // Alt-letter codes follow the keyboard's letter rows, each row numbered on from its start.
  struct Row {
    std::string_view letters;
    int first;
  };
  static constexpr Row kRows[] = {{"QWERTYUIOP", kAltQ}, {"ASDFGHJKL", kAltA}, {"ZXCVBNM", kAltZ}};
  char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  for (const Row& row : kRows) {
    auto pos = row.letters.find(upper);
    if (pos != std::string_view::npos) return row.first + static_cast<int>(pos);
  }
  return 0;
}

}  // namespace terminal
