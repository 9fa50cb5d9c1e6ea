// SOBRE: the about box of the leave menu. It names this program, its version and the folder
// its data lives in; it waits for a key or a mouse action and closes.
#pragma once

namespace shell {

void SOBRE();

}  // namespace shell
