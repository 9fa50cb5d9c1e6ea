// The manifest of a backup archive: which program made it, when, at which station and why, and
// for each table its record count, size and SHA-256. A text file, an entry of the
// archive (its last: the sums are worked out while the tables are compressed), read back
// before anything is trusted:
//
//   estoque-backup 1
//   programa estoque 1.05
//   criada 2026-12-15 18:30:00
//   estacao caixa1 (usuario maria, processo 4242)
//   motivo copia
//   tabela dados/estoque.dbf 120 21543 <64 hexadecimal digits>
//   ...
//   fim
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

// The manifest format this program writes and the newest it reads.
inline constexpr int kManifestFormat = 1;
inline constexpr const char* kManifestName = "manifesto.txt";

// Why an archive was made.
inline constexpr const char* kReasonBackup = "copia";
inline constexpr const char* kReasonBeforeRestore = "antes-de-restaurar";

struct TableEntry {
  std::string path;  // inside the archive and the shop: dados/estoque.dbf
  long records = 0;
  std::uint64_t bytes = 0;
  std::string sha256;
};

struct Manifest {
  int format = kManifestFormat;
  std::string program;  // "estoque 1.05"
  std::string created;  // local time, "2026-12-15 18:30:00"
  std::string station;
  std::string reason = kReasonBackup;
  std::vector<TableEntry> tables;

  const TableEntry* table(std::string_view path) const;  // nullptr when not listed
  long totalRecords() const;
};

std::string manifestText(const Manifest& m);

// The manifest in the text; nullopt with the reason in Portuguese when the text is not the
// manifest of an archive of this program, comes from a newer version, or is damaged.
std::optional<Manifest> parseManifest(std::string_view text, std::string& problem);

}  // namespace backup
