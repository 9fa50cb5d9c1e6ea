// The restored tables written beside the shop's tables before they take their place (see
// store/table_replacement.h): each complete, synced, with the access of the table it will
// replace, and its open marker locked exclusively from its creation, so no station opens it
// before the restore has ended.
#pragma once

#include <string>
#include <vector>

#include "backup/open_tables.h"
#include "backup/zip_archive.h"

namespace backup {

class FreshTables {
 public:
  explicit FreshTables(std::string tag) : tag_(std::move(tag)) {}
  ~FreshTables();  // the fresh files not moved into place are removed; every lock given back
  FreshTables(const FreshTables&) = delete;
  FreshTables& operator=(const FreshTables&) = delete;

  // Writes the image of each table (area order) beside it; `old` holds the tables replaced.
  // False with the reason; what was written so far is removed.
  bool write(const std::vector<std::string_view>& images, const OpenTables& old, std::string& problem,
             const Progressed& progressed = {});

  // The files left where they are: a replacement left unfinished needs them to go forward.
  void leaveInPlace() { paths_.clear(); }

 private:
  bool writeOne(const std::string& path, std::string_view bytes, int likeFd, std::size_t& done,
                const Progressed& progressed);
  void removeLeft();

  std::string tag_;
  std::vector<int> fds_;
  std::vector<std::string> paths_;
};

}  // namespace backup
