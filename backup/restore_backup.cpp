/*
 * Replaces the shop's tables with those of an archive, in an order where each step prepares the
 * next. The archive is verified, a restore or bookings left half done are settled, missing tables
 * are created, and every table is then held exclusively while the current ones are saved and
 * replaced. Up to the replacement, a step that fails ends the run through refuse() with exit code
 * 1. The same held tables are passed to saving and replacing, so no station can get in between the
 * two.
 */
#include "backup/restore_backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "backup/archive_builder.h"
#include "backup/archive_writer.h"
#include "backup/fresh_tables.h"
#include "backup/left_work.h"
#include "backup/open_tables.h"
#include "backup/progress.h"
#include "backup/table_image.h"
#include "backup/text.h"
#include "backup/verification.h"
#include "backup/verify_backup.h"
#include "engine/file_system.h"
#include "store/catalogue.h"
#include "store/journal.h"
#include "store/table_replacement.h"
#include "tools/installer.h"

namespace backup {
namespace {

// The message says that nothing was changed, so call this only while the old tables are in place.
// A replacement that stopped midway writes its own message.
int refuse(std::ostream& err, const std::string& why) {
  err << "estoque-backup: " << why << "; nada foi alterado.\n";
  return 1;
}

int tablesPresent() {
  int n = 0;
  struct stat st {};
  for (const store::TableDef& def : store::catalogue()) n += ::stat(tableFileOf(def).c_str(), &st) == 0 ? 1 : 0;
  return n;
}

// A folder without every table gets the folders, the missing empty tables and the wallpaper
// of a new shop (existing files are never touched).
std::string completeShop(const RestoreOptions& o) {
  if (tablesPresent() == store::kTableCount) return {};
  tools::InstallOptions install;
  install.folder = ".";
  install.dataFolder = o.dataFolder;
  // The installer's normal output is dropped; its problem text is used only when it fails.
  std::ostringstream quiet, problem;
  if (tools::install(install, quiet, problem) == 0) return {};
  return "não foi possível preparar a pasta da loja: " + problem.str();
}

std::string settleLeftBookings() {
  if (!store::unfinishedJournals()) return {};
  std::string problem;
  // Only an outright failure stops here. Other outcomes go on, because restoreBackup looks for
  // unfinished journals again once the tables are held.
  if (finishLeftBookings(problem) == LeftBookings::Failed) return problem;
  return {};
}

bool readCurrent(const OpenTables& held, std::vector<std::string>& images) {
  for (const store::TableDef& def : store::catalogue()) {
    // Slot area - 1, the same numbering as OpenTables::fd: area 1 is images[0].
    std::string& bytes = images[static_cast<std::size_t>(def.area - 1)];
    struct stat st {};
    if (fstat(held.fd(def.area), &st) != 0) return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // The size was taken from the same exclusively held file, so a short read is treated as a
    // failure, not as a table that shrank.
    if (engine::fileSystem().read(held.fd(def.area), bytes.data(), bytes.size(), 0, got) != 0 || got != bytes.size())
      return false;
    std::string damage;
    normalizeImage(bytes, damage);  // a damaged table is kept as it is
  }
  return true;
}

// The current tables saved as an archive of their own; the path, or empty with the reason.
std::string saveCurrent(const RestoreOptions& o, const OpenTables& held, std::time_t when, std::ostream& err,
                        std::string& problem) {
  std::vector<std::string> images(store::catalogue().size());
  if (!readCurrent(held, images)) {
    problem = "não foi possível ler as tabelas atuais";
    return {};
  }
  BuiltArchive built;
  std::uint64_t total = 0;
  for (const std::string& i : images) total += i.size();
  {
    // The inner block destroys this bar, which ends its line, before the next bar starts on the
    // same stream.
    Progress bar(err, o.progress, "compactando", total);
    if (!buildArchive(images, when, kReasonBeforeRestore, DamagedTables::Keep,
                      built, problem, [&](std::size_t n) { bar.update(n); }))
      return {};
  }
  // The label is padded to the 11 characters of "compactando", so the two bars line up.
  Progress bar(err, o.progress, "guardando  ", built.zip.size());
  return putArchive(o.destination, when, built.zip, problem, [&](std::size_t n) { bar.update(n); });
}

// Both the images and the replacement take their order from this list, so image i belongs to path
// i.
std::vector<std::string> tablePaths() {
  std::vector<std::string> paths;
  for (const store::TableDef& def : store::catalogue()) paths.push_back(tableFileOf(def));
  return paths;
}

int replace(const RestoreOptions& o, const Verification& v, const OpenTables& held, std::ostream& out,
            std::ostream& err) {
  std::vector<std::string_view> images;
  std::uint64_t total = 0;
  // emplace_back returns the new view, so one expression stores it and adds its size. The views
  // own no bytes: what they point to must last until the new tables are written.
  for (const std::string& path : tablePaths()) total += (images.emplace_back(v.tableBytes(path))).size();
  // The process id names this run's new files. FreshTables and replaceTables must be given the
  // same tag to mean the same files.
  const std::string tag = std::to_string(getpid());
  FreshTables fresh(tag);
  std::string problem;
  {
    Progress bar(err, o.progress, "restaurando", total);
    if (!fresh.write(images, held, problem, [&](std::size_t n) { bar.update(n); })) return refuse(err, problem);
  }
  const store::ReplaceResult r = store::replaceTables(tablePaths(), tag);
  const std::string why = r.status.ok() ? "" : r.status.operation + ": " + errnoText(r.status.osCode);
  if (r.outcome == store::Replaced::Unfinished) {
    // The next opening finishes the replacement from the new files, so they must not be removed
    // when fresh goes out of scope.
    fresh.leaveInPlace();
    err << "estoque-backup: a restauração parou no meio (" << why
        << "); ela será terminada na próxima abertura do estoque ou do estoque-backup.\n";
    return 1;
  }
  // Here the old tables are back in place, so the wording of refuse() holds.
  if (r.outcome == store::Replaced::None) return refuse(err, "a troca das tabelas falhou (" + why + ") e foi desfeita");
  out << "Restauração concluída: " << store::kTableCount << " tabelas, " << groupDigits(v.manifest.totalRecords())
      << " registros da cópia de " << v.manifest.created << ".\n";
  return 0;
}

}  // namespace

int restoreBackup(const RestoreOptions& o, std::ostream& out, std::ostream& err) {
  // Comes before any step that touches the shop, so a bad archive costs nothing.
  const Verification v = verifyArchiveFile(o.archive);
  if (!v.ok()) {
    printVerification(o.archive, v, err);
    return refuse(err, "a cópia não pode ser restaurada");
  }
  // Done before the tables are counted, so that the steps below see the outcome of the earlier
  // restore and not a mixture.
  if (std::string problem = finishLeftRestore(); !problem.empty()) return refuse(err, problem);
  // Must be read before completeShop, which creates the missing tables: afterwards a new shop
  // would look like a live one and its empty tables would be saved.
  const bool newShop = tablesPresent() == 0;
  if (std::string problem = completeShop(o); !problem.empty()) return refuse(err, problem);
  // Left bookings belong to the tables about to be replaced. Settled now, they are saved with
  // them; left over, a later start-up could apply them to the restored tables.
  if (std::string problem = settleLeftBookings(); !problem.empty()) return refuse(err, problem);
  OpenTables held;
  std::string problem;
  if (held.open(problem, OpenTables::Mode::Exclusive) != OpenTables::Result::Opened)
    return refuse(err, problem + ": feche o estoque em todas as estações e tente de novo");
  // Asked again under the exclusive hold, since a station may have left a booking after the first
  // look and before the tables were held.
  if (store::unfinishedJournals() || store::bookingsInProgress())
    return refuse(err, "há um lançamento interrompido na loja: abra e feche o estoque uma vez e tente de novo");
  if (!newShop) {
    const std::string saved = saveCurrent(o, held, o.now ? o.now : std::time(nullptr), err, problem);
    // Without a saved archive there is no replacement, because the restore could not be undone.
    if (saved.empty()) return refuse(err, "as tabelas atuais não puderam ser guardadas antes: " + problem);
    out << "Tabelas atuais guardadas em " << saved << '\n';
  }
  // held stays open until this returns, so stations are kept out during the whole replacement.
  return replace(o, v, held, out, err);
}

}  // namespace backup
