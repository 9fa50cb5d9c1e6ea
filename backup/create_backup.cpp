/*
 * Makes one archive of the shop's tables in a fixed order: check the destination, finish an
 * interrupted restore, clear abandoned scratch files, copy the tables, normalize them, build and
 * check the zip in memory, write it, and last remove older archives. A step that fails ends the
 * run through refuse, before an older archive is touched. The table images travel in snap.files,
 * indexed by area, until the built zip has been compared with them; from then on built carries all
 * that is needed.
 */
#include "backup/create_backup.h"

#include <chrono>
#include <cstdio>

#include "backup/archive_builder.h"
#include "backup/archive_folder.h"
#include "backup/archive_writer.h"
#include "backup/left_work.h"
#include "backup/progress.h"
#include "backup/retention.h"
#include "backup/table_image.h"
#include "backup/text.h"
#include "store/catalogue.h"

namespace backup {
namespace {

// Seconds since the last lap.
class Stopwatch {
 public:
  // The first lap counts from construction and each later one from the lap before, so the laps add
  // up without gaps. The steady clock keeps a change of the system's time out of the figures.
  double lap() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The line says that no copy was written, so use this only while no new archive stands under its
// name.
int refuse(std::ostream& err, const std::string& why) {
  err << "estoque-backup: " << why << "; nenhuma cópia foi gravada.\n";
  return 1;
}

std::uint64_t totalBytes(const std::vector<std::string>& images) {
  std::uint64_t total = 0;
  for (const std::string& i : images) total += i.size();
  return total;
}

bool normalizeAll(std::vector<std::string>& images, std::string& problem) {
  for (const store::TableDef& def : store::catalogue()) {
    // Areas count from 1 and images from 0: area 3 is images[2]. The first table that fails ends
    // the loop, and its reason is wrapped with the table's file name.
    if (normalizeImage(images[static_cast<std::size_t>(def.area - 1)], problem)) continue;
    problem = "a tabela " + tableFileOf(def) + " está danificada: " + problem;
    return false;
  }
  return true;
}

void report(std::ostream& out, const std::string& path, const BuiltArchive& built, const Snapshot& snap) {
  out << "Cópia gravada: " << path << '\n'
      << "  " << built.manifest.tables.size() << " tabelas, " << groupDigits(built.manifest.totalRecords())
      << " registros, " << sizeText(built.zip.size()) << "; tabelas copiadas num instante só em "
      << snap.attempts << (snap.attempts == 1 ? " tentativa" : " tentativas") << ", estações esperaram no máximo ";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f s", snap.lockedSeconds);
  std::string text = seconds;
  // Decimal comma for the operator: 0.0374 seconds is shown as "0,037 s".
  text[text.find('.')] = ',';
  out << text << ".\n";
}

}  // namespace

int createBackup(const CreateOptions& o, std::ostream& out, std::ostream& err) {
  CreateFigures figures;
  Stopwatch clock;
  if (std::string problem = destinationProblem(o.destination); !problem.empty()) return refuse(err, problem);
  // This must come before the snapshot: a restore cut short can leave some tables restored and
  // others not, and the archive would keep that mixture.
  if (std::string problem = finishLeftRestore(); !problem.empty()) return refuse(err, problem);
  removeAbandonedScratch(o.destination);
  Snapshot snap;
  std::string problem;
  if (!takeSnapshot(o.snapshot, snap, problem)) return refuse(err, problem);
  if (!normalizeAll(snap.files, problem)) return refuse(err, problem);
  figures.snapshotSeconds = clock.lap();
  figures.tableBytes = totalBytes(snap.files);
  // Read once and used for both the archive's contents and its file name, so the two agree.
  const std::time_t when = o.now ? o.now : std::time(nullptr);
  BuiltArchive built;
  {
    Progress bar(err, o.progress, "compactando", figures.tableBytes);
    if (!buildArchive(snap.files, when, kReasonBackup, DamagedTables::Refuse,
                      built, problem, [&](std::size_t n) { bar.update(n); }))
      return refuse(err, problem);
  }
  if (std::string wrong = builtArchiveProblem(built, snap.files); !wrong.empty())
    return refuse(err, "o arquivo montado não confere com as tabelas: " + wrong);
  // The check above was the last reader of the images, so their memory is given back before the
  // write; report needs only the manifest and the snapshot's other fields.
  snap.files.clear();
  figures.compressSeconds = clock.lap();
  {
    Progress bar(err, o.progress, "gravando   ", built.zip.size());
    figures.path = putArchive(o.destination, when, built.zip, problem, [&](std::size_t n) { bar.update(n); });
  }
  // An empty path is putArchive's sign of failure. It is tested after the block, when the progress
  // bar is already destroyed.
  if (figures.path.empty()) return refuse(err, problem);
  figures.writeSeconds = clock.lap();
  figures.lockedSeconds = snap.lockedSeconds;
  figures.attempts = snap.attempts;
  figures.archiveBytes = built.zip.size();
  report(out, figures.path, built, snap);
  if (o.keep > 0)
    for (const std::string& name : keepNewest(o.destination, o.keep)) out << "Removida (mais antiga): " << name << '\n';
  // Only a complete run gets here; after a refusal the caller's figures are as they were.
  if (o.figures) *o.figures = figures;
  return 0;
}

}  // namespace backup
