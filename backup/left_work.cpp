#include "backup/left_work.h"

#include "engine/error_hook.h"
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
  // A journal is finished only when every table it names could be opened: one held exclusively
  // for a moment (a station compacting it) leaves the journal whole for the next try.
  const bool whole = store::finishJournals();
  if (!capture.failed()) return whole ? LeftBookings::Finished : LeftBookings::Later;
  problem = "um lançamento deixado pela metade não pôde ser terminado (" + failureText(capture) + ")";
  return LeftBookings::Failed;
}

}  // namespace backup
