/*
 * Confirms with the user, looks at what the disk in drive A: holds, copies the tables under a wait
 * box and reports a copy that fell short. A refusal, or a disk with other files on it, returns
 * before store::copyTablesToDisk runs. A complete copy ends without a message.
 */
#include "maintenance/accounting_disk_screen.h"

#include <string>
#include <vector>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "store/accounting_disk.h"
#include "toolkit/message_boxes.h"

namespace maintenance {

using namespace core::literals;

namespace {

// Said when the copying stopped after a failure.
std::vector<std::string> stoppedMessage(int copied) {
  // Zero has its own message, because the other one says the disk holds part of the copies.
  if (copied == 0) return {std::string("Nenhuma cópia foi gravada no disco da unidade A:."_cp)};
  return {std::string("A cópia não terminou: o disco da unidade A:"_cp),
          std::string("tem só parte das cópias ("_cp) + std::to_string(copied) + " de " + std::to_string(store::kDiskCopyCount) + ").",
          std::string("Repita o disco contábil para completá-lo."_cp)};
}

}  // namespace

void CONTDISCO() {
  ROUTINE("CONTDISCO");
  if (toolkit::MSGBOX2("Deseja realmente emitir disco contabil ?") != 1) return;
  toolkit::MSGBOX1("Insira um disco formatado na unidade a:");
  switch (store::whatDiskHolds()) {
    case store::DiskHolds::OtherFiles:
      toolkit::MSGBOX1("O disco da unidade A: não está fomatado"_cp);
      return;
    case store::DiskHolds::UnfinishedCopy:
      if (toolkit::MSGBOX2(std::vector<std::string>{std::string("O disco da unidade A: tem uma cópia que não terminou."_cp),
                                                    std::string("Refazer a cópia ?"_cp)}) != 1)
        return;
      // Reached only on answer 1; any other answer has already returned with the unfinished copy
      // still in place.
      store::clearUnfinishedCopy();
      break;
    case store::DiskHolds::Nothing: break;
  }
  toolkit::EnvRecord box = toolkit::MSGBOX("Copiando arquivos...");
  const int copied = store::copyTablesToDisk();
  toolkit::RSTENV(box);
  if (copied < store::kDiskCopyCount) toolkit::MSGBOX1(stoppedMessage(copied));
}

}  // namespace maintenance
