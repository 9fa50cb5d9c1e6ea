/*
 * Sets the cursor so that a text sits centred on 80 columns, 10 characters starting at 35, and
 * writes it.
 */
#include "toolkit/centra.h"

#include "core/cp850.h"
#include "terminal/terminal.h"
#include "toolkit/screen.h"

namespace toolkit {

void CENTRA(int row, std::string_view text) {
  auto& t = terminal::term();
  t.setCursor(row, core::centredColumn(80, static_cast<int>(text.size())));
  t.write(text);
  showOnPlainScreen();
}

}  // namespace toolkit
