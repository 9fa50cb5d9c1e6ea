// A table file held in memory as the engine reads it: the header, the field descriptors, the
// records the engine counts and the end-of-file byte.
#pragma once

#include <string>
#include <string_view>

#include "store/catalogue.h"

namespace backup {

// The file's bytes as the engine reads them: a torn tail (a killed append) is left out and the
// header count is the number of whole records kept, so the image is a table whose header
// and size agree. Answers false with the reason when the header itself is damaged.
bool normalizeImage(std::string& bytes, std::string& problem);

// What keeps the image from being the table `def` as the program opens it: a damaged header
// or descriptors, fields other than the catalogue's, a header count that disagrees with the
// records, a record whose delete flag is neither blank nor '*'. Empty when none; `records`
// receives the count.
std::string imageProblem(const store::TableDef& def, std::string_view bytes, long& records);

// The host path of the table inside the shop and the archive: dados/estoque.dbf.
std::string tableFileOf(const store::TableDef& def);

}  // namespace backup
