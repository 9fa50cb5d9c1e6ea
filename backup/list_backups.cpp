/*
 * Prints a heading and two lines for each archive of a folder, reading only the manifest out of
 * each zip. An archive whose manifest cannot be read keeps its place, with "?" for the date and
 * the reason on its second line, and the exit code stays 0.
 */
#include "backup/list_backups.h"

#include <sys/stat.h>

#include <cerrno>

#include "backup/archive_folder.h"
#include "backup/manifest.h"
#include "backup/text.h"
#include "backup/zip_archive.h"
#include "engine/host_path.h"

namespace backup {
namespace {

// "2026-12-15 18:30:00" as "15/12/2026 18:30:00".
std::string shownTime(const std::string& created) {
  // Nineteen characters is the length of the expected form; a text of another length is shown as
  // it stands, and the substr calls below never start past the end.
  if (created.size() != 19) return created;
  return created.substr(8, 2) + "/" + created.substr(5, 2) + "/" + created.substr(0, 4) + created.substr(10);
}

std::string countsLine(const Manifest& m) {
  std::string line;
  for (const TableEntry& t : m.tables) line += (line.empty() ? "" : "  ") + engine::baseName(t.path) + " " + groupDigits(t.records);
  return line;
}

void listOne(const ArchiveFile& a, std::ostream& out) {
  std::string text, problem;
  std::optional<Manifest> m;
  // Whichever call fails leaves its reason in problem and m empty, so the lines below need only
  // test m.
  if (readZipEntry(a.path, kManifestName, text, problem)) m = parseManifest(text, problem);
  out << a.name << "  " << (m ? shownTime(m->created) : "?") << "  " << sizeText(a.size);
  if (m && m->reason == kReasonBeforeRestore) out << "  (tabelas de antes de uma restauração)";
  out << '\n' << "    " << (m ? countsLine(*m) : "não foi possível ler o manifesto: " + problem) << '\n';
}

}  // namespace

int listBackups(const std::string& folder, std::ostream& out, std::ostream& err) {
  struct stat st {};
  const bool found = ::stat(folder.c_str(), &st) == 0;
  if (!found || !S_ISDIR(st.st_mode)) {
    // When stat succeeded on something that is not a folder, errno says nothing about it, so
    // ENOTDIR supplies the reason.
    err << "estoque-backup: " << folder << ": " << (found ? errnoText(ENOTDIR) : errnoText(errno)) << '\n';
    return 1;
  }
  const std::vector<ArchiveFile> archives = archivesIn(folder);
  if (archives.empty()) {
    out << "Nenhuma cópia de segurança em " << folder << ".\n";
    return 0;
  }
  out << "Cópias de segurança em " << folder << " (" << archives.size() << ", a mais nova primeiro):\n";
  for (const ArchiveFile& a : archives) listOne(a, out);
  return 0;
}

}  // namespace backup
