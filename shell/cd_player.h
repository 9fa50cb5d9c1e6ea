// CDPLAYER: the CD panel of the utilities menu. It drives no audio device: five buttons that do
// nothing, the track line, and "Voltar", the only way out (Esc is no button's key).
#pragma once

namespace shell {

void CDPLAYER();

}  // namespace shell
