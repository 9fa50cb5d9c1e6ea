// A text cut into lines for a box or a screen of a given width.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// Lines of at most `width` characters (code page 850 bytes), each cut at the last blank that
// fits where there is one, so a file name or a size at the end of a long message is read whole;
// a word longer than the width is cut where the line ends. Always at least one line.
std::vector<std::string> wrapLines(std::string_view text, int width);

}  // namespace core
