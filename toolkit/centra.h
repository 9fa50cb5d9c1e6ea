// CENTRA: a text centred on an 80-column line, whatever the width of the desktop.
#pragma once

#include <string_view>

namespace toolkit {

// Writes text in the current colour at row, from column (80 - length) / 2, fraction dropped.
void CENTRA(int row, std::string_view text);

}  // namespace toolkit
