#include "store/goods_reorganization.h"

#include <cerrno>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/engine/error_hook.h"
#include "store/reorganization_scratch.h"
#include "store/startup_compaction.h"
#include "toolkit/events.h"
#include "toolkit/message_boxes.h"

namespace store {

using namespace core::literals;

namespace {

constexpr toolkit::Wait kShutdownBoxWait = toolkit::Wait::upTo(0.3);

void reopenShared(engine::Workspace& w) {
  w.close();
  w.use(tableDef(kEstoque).path, engine::OpenMode::Shared);
  if (w.used()) setRestingFilter(w);
}

ReorganizeResult failed(int osCode) { return {ReorganizeResult::Failed, osCode}; }

ReorganizeResult failedAs(const engine::ErrorCapture& capture) {
  if (!capture.failed()) return failed(0);
  const engine::ErrorInfo& e = capture.first();
  const bool reading = e.genCode == engine::kGenOpen || e.genCode == engine::kGenRead || e.genCode == engine::kGenCorruption;
  return {ReorganizeResult::Failed, e.osCode, reading};
}

// With the table open exclusively: the live records sorted into the scratch table, then moved
// over the table's file. Failures come back as values; the old file is untouched by them.
ReorganizeResult writeSortedCopy(engine::Workspace& w, const engine::ErrorCapture& capture) {
  // Compacting is leaving the deleted records out of the copy.
  w.setFilter([&w] { return !w.deleted(); }, std::string(kRestingFilterText));
  w.sortTo(kReorganizationScratch, {{"NOME", true}});
  if (capture.failed() || !engine::fileExists(kReorganizationScratch)) {
    engine::eraseFile(kReorganizationScratch);
    return failedAs(capture);
  }
  if (engine::Status s = engine::replaceFile(kReorganizationScratch, tableDef(kEstoque).path); !s.ok()) {
    engine::eraseFile(kReorganizationScratch);
    return failed(s.osCode);
  }
  return {};
}

}  // namespace

ReorganizeResult reorganizeGoods(engine::Workspace& w) {
  w.select(kEstoque);
  w.close();
  ReorganizeResult result;
  {
    engine::ErrorCapture capture;
    w.use(tableDef(kEstoque).path, engine::OpenMode::Exclusive);
    // A booking a killed station left half done names goods by record number: the exclusive
    // open has it finished before the sort renumbers them (engine/record_guard.h).
    if (w.used()) {
      removeReorganizationLeftovers();
      const long beyondCount = w.fileTail().beyondCount;
      result = writeSortedCopy(w, capture);
      if (result.kind == ReorganizeResult::Done && beyondCount > 0) noteRecordsDropped(tableDef(kEstoque), beyondCount);
    }
    else if (engine::networkError()) result = {ReorganizeResult::InUse};
    else result = failedAs(capture);
  }
  reopenShared(w);  // on success this opens the new file: the old one is closed unnamed
  return result;
}

std::vector<std::string> reorganizeMessage(const ReorganizeResult& result) {
  const std::string untouched(core::utf8ToCp850("O arquivo de mercadorias não foi alterado."));
  if (result.kind == ReorganizeResult::InUse)
    return {core::utf8ToCp850("O arquivo de mercadorias está aberto em outro terminal."), untouched,
            core::utf8ToCp850("Feche o programa nos outros terminais e tente de novo.")};
  std::string cause;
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
  if (toolkit::MSGBOX2("Confirma organização de dados ?"_cp) != 1) return;
  toolkit::EnvRecord box = toolkit::MSGBOX("Desligando banco de dados...");
  toolkit::NINKEY(kShutdownBoxWait);
  toolkit::RSTENV(box);
  box = toolkit::MSGBOX("Organizando arquivo...");
  const ReorganizeResult result = reorganizeGoods();
  toolkit::RSTENV(box);
  if (result.kind != ReorganizeResult::Done) toolkit::MSGBOX1(reorganizeMessage(result));
}

}  // namespace store
