/*
 * Cuts a text from the front, one line per pass, until the rest fits.
 */
#include "core/wrap_lines.h"

#include <algorithm>

#include "core/cp850.h"

namespace core {

std::vector<std::string> wrapLines(std::string_view text, int width) {
  std::vector<std::string> lines;
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  while (text.size() > w) {
    // Searching from w, not w - 1, lets a word of exactly w characters fill the line.
    std::size_t cut = text.rfind(' ', w);
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos || cut == 0) cut = next = w;
    lines.emplace_back(trimRight(text.substr(0, cut)));
    text.remove_prefix(next);
  }
  lines.emplace_back(text);
  return lines;
}

}  // namespace core
