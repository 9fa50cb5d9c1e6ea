/*
 * Looks up the printing font's file on first use and keeps the answer, even an empty one.
 */
#include "printing/printing_font.h"

#include "terminal/monospace_font.h"

namespace print {

const std::string& printingFontFile() {
  static const std::string file = terminal::monospaceFontWith("DejaVu Sans Mono", [](char32_t) { return true; });
  return file;
}

}  // namespace print
