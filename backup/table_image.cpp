/*
 * Repairs and checks table files held in memory. Both public checks start from layoutOf, which
 * parses the header before any record offset is worked out. normalizeImage changes the bytes so
 * that header count, size and end byte agree; imageProblem changes nothing and demands exactly
 * that agreement, then compares the fields with the catalogue.
 */
#include "backup/table_image.h"

#include "engine/dbf_format.h"
#include "engine/host_path.h"

namespace backup {
namespace {

// Fields are compared by position, so the same fields in another order are refused.
std::string fieldsProblem(const store::TableDef& def, const engine::DbfLayout& layout) {
  if (layout.fields.size() != def.fields.size()) return "tem outros campos que os da tabela " + def.alias;
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    const engine::FieldSpec& want = def.fields[i];
    const engine::FieldSpec& got = layout.fields[i].def;
    if (want.name != got.name || want.type != got.type || want.width != got.width || want.decimals != got.decimals)
      return "o campo " + got.name + " não é o campo " + want.name + " da tabela " + def.alias;
  }
  return {};
}

// substr shortens itself to the bytes there are, so an empty or cut file is reported as an
// incomplete header.
std::string layoutOf(std::string_view bytes, engine::DbfLayout& layout) {
  const int headerLength = engine::headerLengthOf(bytes.substr(0, engine::kHeaderSize));
  if (headerLength == 0 || static_cast<std::size_t>(headerLength) > bytes.size()) return "cabeçalho incompleto";
  if (std::string problem = engine::parseLayout(bytes.substr(0, static_cast<std::size_t>(headerLength)), layout);
      !problem.empty())
    return "cabeçalho danificado (" + problem + ")";
  return {};
}

}  // namespace

// When the header is damaged the bytes are left as they came.
bool normalizeImage(std::string& bytes, std::string& problem) {
  engine::DbfLayout layout;
  problem = layoutOf(bytes, layout);
  if (!problem.empty()) return false;
  const std::size_t header = static_cast<std::size_t>(layout.headerLength);
  const std::size_t length = static_cast<std::size_t>(layout.recordLength);
  // The division drops a partial last record. With header 322, length 50 and 492 bytes, 170 / 50
  // gives 3; if the header says 4, 3 are kept and the image ends at 473 bytes.
  const std::size_t whole = (bytes.size() - header) / length;
  const std::size_t count = std::min<std::size_t>(layout.headerCount, whole);
  bytes.resize(header + count * length);
  bytes.push_back(engine::kEndOfFile);
  // The first three bytes are the date and are dropped, so only the count at offset 4 is rewritten
  // and the table's own date stays.
  const std::string countBytes = engine::dateAndCount({}, static_cast<std::uint32_t>(count)).substr(3);
  bytes.replace(4, 4, countBytes);
  return true;
}

std::string imageProblem(const store::TableDef& def, std::string_view bytes, long& records) {
  engine::DbfLayout layout;
  if (std::string problem = layoutOf(bytes, layout); !problem.empty()) return problem;
  if (std::string problem = fieldsProblem(def, layout); !problem.empty()) return problem;
  const std::size_t header = static_cast<std::size_t>(layout.headerLength);
  const std::size_t length = static_cast<std::size_t>(layout.recordLength);
  // The extra 1 is the end-of-file byte.
  const std::size_t expected = header + static_cast<std::size_t>(layout.headerCount) * length + 1;
  if (bytes.size() != expected || bytes.back() != engine::kEndOfFile)
    return "o cabeçalho diz " + std::to_string(layout.headerCount) + " registros, o arquivo tem " +
           std::to_string((bytes.size() - header) / length);
  // The flag is each record's first byte; the bound stops the loop before the end-of-file byte is
  // taken for a record.
  for (std::size_t at = header; at + length < bytes.size(); at += length)
    if (bytes[at] != engine::kLiveFlag && bytes[at] != engine::kDeletedFlag)
      return "o registro " + std::to_string((at - header) / length + 1) + " está danificado";
  // Set only when the image passes; on a problem the caller's value is untouched.
  records = static_cast<long>(layout.headerCount);
  return {};
}

std::string tableFileOf(const store::TableDef& def) { return engine::tableHostPath(def.path); }

}  // namespace backup
