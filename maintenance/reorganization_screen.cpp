/*
 * Leads the user through the goods re-organisation and tells a failure in three lines of plain
 * Portuguese. ORGANIZAR asks first and leaves the work on the file to store::reorganizeGoods;
 * reorganizeMessage then turns the result's kind, reading flag and errno into text. Each wait box
 * is taken off the screen before the next box opens.
 */
#include "maintenance/reorganization_screen.h"

#include <cerrno>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "toolkit/events.h"
#include "toolkit/message_boxes.h"

namespace maintenance {

using namespace core::literals;

namespace {

constexpr toolkit::Wait kShutdownBoxWait = toolkit::Wait::upTo(0.3);

}  // namespace

std::vector<std::string> reorganizeMessage(const store::ReorganizeResult& result) {
  const std::string untouched(core::utf8ToCp850("O arquivo de mercadorias não foi alterado."));
  if (result.kind == store::ReorganizeResult::InUse)
    return {core::utf8ToCp850("O arquivo de mercadorias está aberto em outro terminal."), untouched,
            core::utf8ToCp850("Feche o programa nos outros terminais e tente de novo.")};
  std::string cause;
  // Checked before the error code, because the causes below all speak of writing: EIO with this
  // flag set is told as a reading error.
  if (result.reading) return {core::utf8ToCp850("Não foi possível organizar o arquivo de mercadorias."),
                              core::utf8ToCp850("Houve um erro ao ler o arquivo."), untouched};
  switch (result.osCode) {
    case ENOSPC:
    case EDQUOT: cause = core::utf8ToCp850("O disco está cheio."); break;
    case EACCES:
    case EPERM:
    case EROFS: cause = core::utf8ToCp850("Não há permissão para gravar na pasta do sistema."); break;
    default: cause = core::utf8ToCp850("Houve um erro ao gravar no disco."); break;
  }
  return {core::utf8ToCp850("Não foi possível organizar o arquivo de mercadorias."), cause, untouched};
}

void ORGANIZAR() {
  ROUTINE("ORGANIZAR");
  toolkit::MSGBOX1("Desligue todos os terminais e pressione enter !!!");
  // Any answer but 1 leaves before a wait box opens or a file is touched.
  if (toolkit::MSGBOX2("Confirma organização de dados ?"_cp) != 1) return;
  toolkit::EnvRecord box = toolkit::MSGBOX("Desligando banco de dados...");
  toolkit::NINKEY(kShutdownBoxWait);
  toolkit::RSTENV(box);
  box = toolkit::MSGBOX("Organizando arquivo...");
  const store::ReorganizeResult result = store::reorganizeGoods();
  toolkit::RSTENV(box);
  // Success shows nothing more; the menu simply returns.
  if (result.kind != store::ReorganizeResult::Done) toolkit::MSGBOX1(reorganizeMessage(result));
}

}  // namespace maintenance
