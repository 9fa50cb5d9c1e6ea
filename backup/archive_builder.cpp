/*
 * Turns table images into a zip held in memory and can read that zip back to compare it.
 * buildArchive first checks the images and lists them in the manifest, then compresses them while
 * a second thread hashes them, and adds the manifest text once the sums are known.
 * builtArchiveProblem takes the same images again, so both rely on one image per catalogue area,
 * with area 1 at index 0.
 */
#include "backup/archive_builder.h"

#include <pwd.h>
#include <unistd.h>

#include <thread>

#include "backup/sha256.h"
#include "backup/table_image.h"
#include "store/catalogue.h"

namespace backup {

std::string thisStation() {
  char host[256] = {};
  // The length passed leaves the last zero byte untouched, so a host name cut short still ends.
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  const passwd* user = getpwuid(geteuid());
  return std::string(*host ? host : "?") + " (usuario " + (user ? user->pw_name : std::to_string(geteuid())) +
         ", processo " + std::to_string(getpid()) + ")";
}

std::string localTimeText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

bool buildArchive(const std::vector<std::string>& images, std::time_t when, const std::string& reason,
                  DamagedTables damaged, BuiltArchive& out, std::string& problem, const Progressed& progressed) {
  out = BuiltArchive{};
  Manifest& m = out.manifest;
  m.program = "estoque " ESTOQUE_VERSION;
  m.created = localTimeText(when);
  m.station = thisStation();
  m.reason = reason;
  for (const store::TableDef& def : store::catalogue()) {
    const std::string& bytes = images[static_cast<std::size_t>(def.area - 1)];
    TableEntry t{tableFileOf(def), 0, bytes.size(), {}};
    // The check runs under Keep too, because it is also given t.records to fill in; only Refuse
    // turns damage into a failure.
    if (std::string damage = imageProblem(def, bytes, t.records); !damage.empty() && damaged == DamagedTables::Refuse) {
      problem = "a tabela " + t.path + " está danificada: " + damage;
      return false;
    }
    m.tables.push_back(t);
  }
  // The sums are worked out beside the compression; the manifest, which needs them, goes last.
  std::thread summing([&] {
    // m.tables has its full length before the thread starts, and each pass writes only its own
    // sha256 while the compression reads only paths. Adding entries from here on could move them
    // under both.
    for (std::size_t i = 0; i < images.size(); ++i) m.tables[i].sha256 = sha256Hex(images[i]);
  });
  ZipWriter zip(out.zip);
  for (std::size_t i = 0; i < images.size(); ++i) zip.add({m.tables[i].path, images[i]}, when, progressed);
  // manifestText reads the sums, so the thread has to end first.
  summing.join();
  const std::string text = manifestText(m);
  zip.add({kManifestName, text}, when);
  if (zip.close()) return true;
  problem = "não foi possível montar o arquivo: " + zip.error();
  return false;
}

std::string builtArchiveProblem(const BuiltArchive& built, const std::vector<std::string>& images) {
  std::vector<Entry> entries;
  std::string problem;
  if (!readZip(built.zip, entries, problem)) return problem;
  if (entries.size() != images.size() + 1 || entries.back().name != kManifestName ||
      entries.back().bytes != manifestText(built.manifest) || !parseManifest(entries.back().bytes, problem))
    return "o manifesto não se lê de volta";
  for (const store::TableDef& def : store::catalogue()) {
    const Entry& e = entries[static_cast<std::size_t>(def.area - 1)];
    if (e.name != tableFileOf(def) || e.bytes != images[static_cast<std::size_t>(def.area - 1)])
      return "a tabela " + tableFileOf(def) + " não se lê de volta";
  }
  return {};
}

}  // namespace backup
