// The check of a backup archive before anything trusts it: a whole zip archive, its manifest
// from this program (not a newer version), every table of the shop in it and nothing else,
// each table's size and SHA-256 as the manifest says, and each one a table the engine opens
// with the catalogue's fields and a record count that matches the file and the manifest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backup/manifest.h"
#include "backup/zip_archive.h"

namespace backup {

struct TableCheck {
  std::string path;  // dados/estoque.dbf
  long records = 0;
  std::uint64_t bytes = 0;
  std::string problem;  // empty: the table is whole
};

struct Verification {
  std::string problem;  // what is wrong with the archive as a whole; empty when nothing
  Manifest manifest;
  std::vector<TableCheck> tables;  // in area order, once the manifest was read
  std::vector<Entry> entries;      // the archive's entries as read

  bool ok() const;
  // The bytes of the table in the archive (the entry named by its path); empty when absent.
  std::string_view tableBytes(const std::string& path) const;
};

Verification verifyArchive(std::string_view archiveBytes);

// The archive file read whole, then verified; a file that cannot be read is a problem too.
Verification verifyArchiveFile(const std::string& path);

}  // namespace backup
