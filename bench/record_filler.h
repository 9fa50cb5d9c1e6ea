// One record of a table filled field by field, as the benchmarks write their large tables straight
// into files: each field encoded at its offset, the rest left blank.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/dbf_format.h"
#include "store/catalogue.h"

namespace bench {

class RecordFiller {
 public:
  explicit RecordFiller(const store::TableDef& table) : table_(table) {
    int offset = 1;  // after the delete flag
    for (const auto& f : table.fields) offsets_.push_back(offset), offset += f.width;
    record_.assign(static_cast<std::size_t>(offset), ' ');
  }

  void clear() { record_.assign(record_.size(), ' '); }
  // Stores the value in the field of that name (a name the table does not have is ignored).
  void put(const char* name, const core::Value& v) {
    for (std::size_t i = 0; i < table_.fields.size(); ++i)
      if (table_.fields[i].name == name)
        engine::encodeField(table_.fields[i], v, &record_[static_cast<std::size_t>(offsets_[i])]);
  }
  const std::string& record() const { return record_; }

 private:
  const store::TableDef& table_;
  std::vector<int> offsets_;
  std::string record_;
};

}  // namespace bench
