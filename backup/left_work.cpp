#include "backup/left_work.h"

#include "backup/table_image.h"
#include "store/catalogue.h"
#include "store/engine/error_hook.h"
#include "store/engine/workspace.h"
#include "store/journal.h"
#include "store/table_replacement.h"

namespace backup {
namespace {

std::string failureText(const engine::ErrorCapture& capture) {
  return capture.first().description + " " + capture.first().fileName;
}

}  // namespace

std::string finishLeftRestore() {
  engine::ErrorCapture capture;
  store::finishTableReplacement();
  if (!capture.failed()) return {};
  return "uma restauração interrompida não pôde ser terminada (" + failureText(capture) + ")";
}

LeftBookings finishLeftBookings(std::string& problem) {
  engine::ErrorCapture capture;
  engine::Workspace w;
  for (const store::TableDef& def : store::catalogue()) {
    w.select(def.area);
    w.use(tableFileOf(def), engine::OpenMode::Shared);
    if (!w.used() && !capture.failed()) return LeftBookings::Later;
  }
  if (!capture.failed()) store::finishJournals(w);
  if (!capture.failed()) return LeftBookings::Finished;
  problem = "um lançamento deixado pela metade não pôde ser terminado (" + failureText(capture) + ")";
  return LeftBookings::Failed;
}

}  // namespace backup
