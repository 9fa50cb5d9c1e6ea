// A monospace font file through fontconfig, for everything that draws code page 850 text in a
// font of its own (the graphical window, the PDF documents).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace terminal {

// The font file of `face` when the system has it as a monospace font holding every code page 850
// character from 32 to 255 that `needed` asks for; otherwise the system's monospace font that
// holds them; empty when there is none (or no fontconfig).
std::string monospaceFontWith(std::string_view face, const std::function<bool(char32_t)>& needed);

}  // namespace terminal
