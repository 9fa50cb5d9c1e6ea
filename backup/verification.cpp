/*
 * Decides whether a backup archive is whole, working from the outside in. verifyArchiveFile loads
 * the file and hands its bytes to verifyArchive, which unpacks the entries, parses the manifest,
 * looks for strangers and then checks each table of the catalogue. A fault up to the stranger
 * check goes into the Verification's own problem and ends the work with no table rows; a later
 * fault goes into that table's row and the remaining tables are still checked.
 */
#include "backup/verification.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "backup/sha256.h"
#include "backup/table_image.h"
#include "backup/text.h"
#include "engine/file_system.h"
#include "store/catalogue.h"

namespace backup {
namespace {

// With duplicate names the first entry wins. The pointer leads into the vector, so it holds only
// while the vector is unchanged.
const Entry* entryNamed(const std::vector<Entry>& entries, std::string_view name) {
  for (const Entry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Returns the first fault found, running the cheap size comparison before the hash and the hash
// before the table is parsed. Fields of c not reached keep their zeros, so a missing table shows 0
// bytes and 0 records.
std::string tableProblem(const store::TableDef& def, const TableEntry* listed, const Entry* entry, TableCheck& c) {
  if (!listed) return "o manifesto não lista a tabela";
  if (!entry) return "a tabela falta no arquivo";
  c.bytes = entry->bytes.size();
  if (entry->bytes.size() != listed->bytes)
    return "tem " + std::to_string(entry->bytes.size()) + " bytes, o manifesto diz " + std::to_string(listed->bytes);
  if (sha256Hex(entry->bytes) != listed->sha256) return "a soma SHA-256 não confere com o manifesto";
  if (std::string problem = imageProblem(def, entry->bytes, c.records); !problem.empty()) return problem;
  if (c.records != listed->records)
    return "tem " + std::to_string(c.records) + " registros, o manifesto diz " + std::to_string(listed->records);
  return {};
}

// An entry that is neither the manifest nor a table the manifest lists; empty when none.
std::string strangerIn(const Verification& v) {
  for (const Entry& e : v.entries)
    if (e.name != kManifestName && !v.manifest.table(e.name)) return e.name;
  // The manifest's own list is held against the catalogue too; otherwise an extra file would pass
  // merely because the manifest names it.
  for (const TableEntry& t : v.manifest.tables) {
    bool known = false;
    for (const store::TableDef& def : store::catalogue()) known = known || tableFileOf(def) == t.path;
    if (!known) return t.path;
  }
  return {};
}

// Answers 0 with the file's bytes, or the errno.
int readWholeFile(const std::string& path, std::string& bytes) {
  const int fd = engine::fileSystem().open(path, O_RDONLY, 0);
  if (fd < 0) return -fd;
  struct stat st {};
  // A folder can be opened read-only, so it is turned into EISDIR here. errno is saved at once
  // because the close below may change it.
  int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err == 0) bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  if (err == 0) err = engine::fileSystem().read(fd, bytes.data(), bytes.size(), 0, got);
  if (err == 0 && got != bytes.size()) err = EIO;  // cut short while read
  ::close(fd);
  return err;
}

}  // namespace

bool Verification::ok() const {
  // No table rows counts as a failure, so a Verification that was never filled in is not ok even
  // though its problem is empty.
  if (!problem.empty() || tables.empty()) return false;
  for (const TableCheck& t : tables)
    if (!t.problem.empty()) return false;
  return true;
}

// The view points into this object's entries and must not outlive them. An entry of zero bytes
// looks the same as an absent one.
std::string_view Verification::tableBytes(const std::string& path) const {
  const Entry* e = entryNamed(entries, path);
  return e ? std::string_view(e->bytes) : std::string_view();
}

Verification verifyArchive(std::string_view archiveBytes) {
  Verification v;
  std::string error;
  if (!readZip(archiveBytes, v.entries, error)) {
    v.problem = "o arquivo está danificado ou incompleto, ou não é um arquivo zip (" + error + ")";
    return v;
  }
  const Entry* manifest = entryNamed(v.entries, kManifestName);
  if (!manifest) {
    v.problem = std::string("não é uma cópia de segurança do estoque (não tem ") + kManifestName + ")";
    return v;
  }
  std::optional<Manifest> m = parseManifest(manifest->bytes, error);
  if (!m) {
    v.problem = error;
    return v;
  }
  v.manifest = std::move(*m);
  if (std::string stranger = strangerIn(v); !stranger.empty()) {
    v.problem = "contém " + stranger + ", que não é uma tabela do estoque";
    return v;
  }
  // Going by the catalogue rather than the manifest gives a table missing from both its own row
  // with a problem.
  for (const store::TableDef& def : store::catalogue()) {
    TableCheck c;
    c.path = tableFileOf(def);
    c.problem = tableProblem(def, v.manifest.table(c.path), entryNamed(v.entries, c.path), c);
    v.tables.push_back(std::move(c));
  }
  return v;
}

Verification verifyArchiveFile(const std::string& path) {
  std::string bytes;
  if (int err = readWholeFile(path, bytes); err != 0) {
    Verification v;
    v.problem = "não foi possível ler " + path + ": " + errnoText(err);
    return v;
  }
  return verifyArchive(bytes);
}

}  // namespace backup
