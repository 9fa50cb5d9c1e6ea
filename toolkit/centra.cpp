#include "toolkit/centra.h"

#include "toolkit/screen.h"
#include "toolkit/terminal/terminal.h"

namespace toolkit {

void CENTRA(int row, std::string_view text) {
  const int col = (80 - static_cast<int>(text.size())) / 2;
  auto& t = terminal::term();
  t.setCursor(row, col < 0 ? 0 : col);
  t.write(text);
  showOnPlainScreen();
}

}  // namespace toolkit
