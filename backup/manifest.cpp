/*
 * Writes a manifest as text and reads it back under one fixed layout: a first line with the format
 * number, four header lines in a set order, a line for each table and a closing line. The reader
 * goes through the text once, top to bottom, and small helpers turn a line into fields or reject
 * it. Writer and reader each spell out the keys and their order, so a change to one needs the same
 * change in the other.
 */
#include "backup/manifest.h"

#include <sstream>

namespace backup {
namespace {

constexpr std::string_view kMagic = "estoque-backup";

bool isHex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// "key rest of the line": the rest, or nullopt when the line has another key.
std::optional<std::string> valueOf(const std::string& line, std::string_view key) {
  // The size test also keeps line[key.size()] in range. With the key "criada", "criada 2026" gives
  // "2026", while "criadas 2026" and a bare "criada" give nullopt.
  if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ' ') return std::nullopt;
  return line.substr(key.size() + 1);
}

bool parseTable(const std::string& rest, TableEntry& t) {
  std::istringstream in(rest);
  std::string extra;
  // The read into extra has to fail: that is how a fifth word on the line is noticed.
  return static_cast<bool>(in >> t.path >> t.records >> t.bytes >> t.sha256) && !(in >> extra) && t.records >= 0 &&
         isHex64(t.sha256);
}

// The fixed lines after the first, in order.
bool parseHeader(std::istream& in, Manifest& m) {
  const std::string_view keys[] = {"programa", "criada", "estacao", "motivo"};
  // Paired with keys by index, so both arrays must change together.
  std::string* values[] = {&m.program, &m.created, &m.station, &m.reason};
  std::string line;
  for (int i = 0; i < 4; ++i) {
    if (!std::getline(in, line)) return false;
    std::optional<std::string> v = valueOf(line, keys[i]);
    if (!v) return false;
    *values[i] = *v;
  }
  return true;
}

}  // namespace

const TableEntry* Manifest::table(std::string_view path) const {
  for (const TableEntry& t : tables)
    if (t.path == path) return &t;
  return nullptr;
}

long Manifest::totalRecords() const {
  long total = 0;
  for (const TableEntry& t : tables) total += t.records;
  return total;
}

std::string manifestText(const Manifest& m) {
  std::ostringstream out;
  out << kMagic << ' ' << m.format << "\nprograma " << m.program << "\ncriada " << m.created << "\nestacao "
      << m.station << "\nmotivo " << m.reason << '\n';
  for (const TableEntry& t : m.tables)
    out << "tabela " << t.path << ' ' << t.records << ' ' << t.bytes << ' ' << t.sha256 << '\n';
  out << "fim\n";
  return out.str();
}

std::optional<Manifest> parseManifest(std::string_view text, std::string& problem) {
  std::istringstream in{std::string(text)};
  std::string line;
  Manifest m;
  std::getline(in, line);
  std::optional<std::string> format = valueOf(line, kMagic);
  if (!format) {
    problem = "não é uma cópia de segurança do estoque (manifesto de outro programa)";
    return std::nullopt;
  }
  try {
    m.format = std::stoi(*format);
  } catch (const std::exception&) {
    m.format = 0;
  }
  // Tested before the other lines are read, since a newer format may lay them out differently. A
  // format that is no number became 0, passes here and is refused below as damaged.
  if (m.format > kManifestFormat) {
    problem = "foi feita por uma versão mais nova do estoque (formato " + *format + "; este lê até o " +
              std::to_string(kManifestFormat) + ")";
    return std::nullopt;
  }
  // Set in advance for every failure below; only the closing line clears it.
  problem = "o manifesto está danificado";
  if (m.format < 1 || !parseHeader(in, m)) return std::nullopt;
  while (std::getline(in, line)) {
    if (line == "fim") {
      problem.clear();
      return m;
    }
    TableEntry t;
    std::optional<std::string> rest = valueOf(line, "tabela");
    // The lookup among the tables read so far keeps each path unique.
    if (!rest || !parseTable(*rest, t) || m.table(t.path)) return std::nullopt;
    m.tables.push_back(std::move(t));
  }
  // The text ran out before "fim", so it was cut short.
  return std::nullopt;
}

}  // namespace backup
