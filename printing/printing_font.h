// The font of the printed documents: a monospace face that holds every character of code page
// 850, the line-drawing ones included (DejaVu Sans Mono from fonts-dejavu-core where the system
// has it, as in the program's window), found through fontconfig.
#pragma once

#include <string>

namespace print {

// The font file; empty when the system has no monospace font holding every character.
const std::string& printingFontFile();

}  // namespace print
