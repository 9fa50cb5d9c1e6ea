#include "backup/archive_builder.h"

#include <pwd.h>
#include <unistd.h>

#include "backup/sha256.h"
#include "backup/table_image.h"
#include "store/catalogue.h"

namespace backup {

std::string thisStation() {
  char host[256] = {};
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
                  bool keepDamaged, BuiltArchive& out, std::string& problem, const Progressed& progressed) {
  out = BuiltArchive{};
  Manifest& m = out.manifest;
  m.program = "estoque " ESTOQUE_VERSION;
  m.created = localTimeText(when);
  m.station = thisStation();
  m.reason = reason;
  std::vector<EntryView> entries(1);
  for (const store::TableDef& def : store::catalogue()) {
    const std::string& bytes = images[static_cast<std::size_t>(def.area - 1)];
    TableEntry t{tableFileOf(def), 0, bytes.size(), sha256Hex(bytes)};
    if (std::string damage = imageProblem(def, bytes, t.records); !damage.empty() && !keepDamaged) {
      problem = "a tabela " + t.path + " está danificada: " + damage;
      return false;
    }
    m.tables.push_back(t);
    entries.push_back({t.path, bytes});
  }
  const std::string text = manifestText(m);
  entries[0] = {kManifestName, text};
  if (writeZip(entries, when, out.zip, problem, progressed)) return true;
  problem = "não foi possível montar o arquivo: " + problem;
  return false;
}

}  // namespace backup
