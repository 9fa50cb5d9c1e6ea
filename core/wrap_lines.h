// Text cut into lines at blanks, for messages wider than the room they are shown in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// Lines of at most `width` bytes, each cut at the last blank that fits where there is one (the
// blank itself dropped, trailing blanks trimmed), so that a file name at the end of a long
// message is read whole; a word longer than the width is cut where it must be.
std::vector<std::string> wrapLines(std::string_view text, int width);

}  // namespace core
