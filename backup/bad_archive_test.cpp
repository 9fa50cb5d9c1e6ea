// Archives that must not be trusted: each is refused by verificar with its reason, and by
// restaurar before anything changes (the live shop's tables as they were, no archive of them
// written).
#include <gtest/gtest.h>

#include <functional>

#include "backup/backup_test_fixture.h"
#include "backup/manifest.h"
#include "backup/sha256.h"
#include "backup/zip_archive.h"

namespace backup {
namespace {

using testing::fileBytes;
using testing::runCommand;

std::vector<Entry> entriesOf(const std::string& archive) {
  std::vector<Entry> entries;
  std::string error;
  EXPECT_TRUE(readZip(archive, entries, error)) << error;
  return entries;
}

// The views are built from the caller's entries, which stay in place until writeZip returns. Names
// and bytes are taken as given, so a test can pack contents that make no valid backup.
std::string zipOf(const std::vector<Entry>& entries) {
  std::vector<EntryView> views;
  for (const Entry& e : entries) views.push_back({e.name, e.bytes});
  std::string out, error;
  EXPECT_TRUE(writeZip(views, 1765000000, out, error)) << error;
  return out;
}

// Returns a reference so that the caller can alter the entry in place. A missing name fails the
// test but still yields the first entry, so the list must not be empty.
Entry& entryNamed(std::vector<Entry>& entries, const std::string& name) {
  for (Entry& e : entries)
    if (e.name == name) return e;
  ADD_FAILURE() << "no entry " << name;
  return entries.front();
}

// The manifest rewritten by `edit`, each table's size and sum made to match its bytes first.
std::string withManifest(std::vector<Entry> entries, const std::function<void(Manifest&)>& edit) {
  Entry& text = entryNamed(entries, kManifestName);
  std::string problem;
  Manifest m = *parseManifest(text.bytes, problem);
  // With sizes and sums put right first, an altered table gets past those checks and is refused
  // for the fault the case is about. Record counts are left alone; `edit` runs last so that its
  // change is not overwritten.
  for (TableEntry& t : m.tables) {
    for (const Entry& e : entries)
      if (e.name == t.path) t.bytes = e.bytes.size(), t.sha256 = sha256Hex(e.bytes);
  }
  edit(m);
  text.bytes = manifestText(m);
  return zipOf(entries);
}

// A byte in the middle of the compressed data of the entry, read from its local header.
std::string flipped(std::string archive, const std::string& name) {
  // Walks the local headers by their signature. In each one the name length is at offset 26, the
  // extra field's length at 28, the name at 30, and the data follows the name and the extra field.
  const std::size_t at = archive.find("PK\x03\x04", 0);
  std::size_t p = at;
  for (; p != std::string::npos; p = archive.find("PK\x03\x04", p + 4)) {
    auto u16 = [&](std::size_t i) { return static_cast<unsigned char>(archive[i]) | (static_cast<unsigned char>(archive[i + 1]) << 8); };
    const std::size_t nameLength = u16(p + 26), extra = u16(p + 28);
    if (archive.compare(p + 30, nameLength, name) != 0) continue;
    const std::size_t data = p + 30 + nameLength + extra;
    // The 32-bit compressed size is joined from two little-endian halves: 0x0100 at offset 18 and
    // 0x0001 at offset 20 give 0x00010100, or 65792. Half of it lands inside the entry's data,
    // clear of the headers.
    const std::size_t compressed = u16(p + 18) | (u16(p + 20) << 16);
    archive[data + compressed / 2] ^= 0x20;
    return archive;
  }
  ADD_FAILURE() << "no local header for " << name;
  return archive;
}

// The size the headers give the entry (the local one and the central directory's), made far
// larger than any table.
std::string huge(std::string archive, const std::string& name) {
  int patched = 0;
  const struct {
    const char* signature;
    std::size_t nameLengthAt, nameAt, sizeAt;
  } headers[] = {{"PK\x03\x04", 26, 30, 22}, {"PK\x01\x02", 28, 46, 24}};
  // Both kinds of header are patched so that they agree on the false size; otherwise the entry
  // could be refused for a mismatch instead of for its size.
  for (const auto& h : headers)
    for (std::size_t p = archive.find(h.signature, 0, 4); p != std::string::npos; p = archive.find(h.signature, p + 4, 4)) {
      const std::size_t nameLength = static_cast<unsigned char>(archive[p + h.nameLengthAt]) |
                                     (static_cast<unsigned char>(archive[p + h.nameLengthAt + 1]) << 8);
      if (archive.compare(p + h.nameAt, nameLength, name) != 0) continue;
      // The explicit length keeps the leading zero bytes, which would otherwise end the string at
      // once. Read as little-endian, the four bytes are 0xF0000000, or 4,026,531,840.
      archive.replace(p + h.sizeAt, 4, std::string("\x00\x00\x00\xf0", 4));  // 4 GB uncompressed
      ++patched;
    }
  // One local header and one central directory record are expected for the name.
  EXPECT_EQ(patched, 2) << "the headers of " << name;
  return archive;
}

// One way of spoiling a good archive. `make` receives the good bytes and returns the bad ones;
// some cases ignore the input and build theirs from nothing.
struct BadArchive {
  const char* what;
  std::function<std::string(const std::string& good)> make;
  const char* reason;  // a part of the message that names the fault
};

class BadArchiveTest : public testing::BackupTest {};

// Runs each bad archive through both commands and looks for the same reason in each: verificar
// reports it on standard output, restaurar on standard error. All the cases start from one good
// archive made at the beginning.
TEST_F(BadArchiveTest, EachIsRefusedByVerifyAndByRestoreWithTheShopUntouched) {
  const std::string good = fileBytes(makeArchive());
  const std::vector<BadArchive> cases = {
      {"a flipped byte", [](const std::string& g) { return flipped(g, "dados/saida.dbf"); }, "danificado"},
      {"an entry larger than any table", [](const std::string& g) { return huge(g, "dados/saida.dbf"); }, "grande demais"},
      {"a truncated file", [](const std::string& g) { return g.substr(0, g.size() / 2); }, "incompleto"},
      {"an empty file", [](const std::string&) { return std::string(); }, "incompleto"},
      {"a table file, not a zip", [](const std::string&) { return fileBytes("dados/grupos.dbf"); }, "não é um arquivo zip"},
      {"no manifest",
       [](const std::string& g) {
         std::vector<Entry> e = entriesOf(g);
         // The manifest is dropped and the tables are kept, so the archive itself still reads as a
         // zip.
         std::erase_if(e, [](const Entry& x) { return x.name == kManifestName; });
         return zipOf(e);
       },
       "não tem manifesto.txt"},
      {"another program's zip", [](const std::string&) { return zipOf({{"leiame.txt", "Fotos de 2026\n"}}); },
       "não tem manifesto.txt"},
      {"another program's manifest",
       [](const std::string&) { return zipOf({{kManifestName, "inventario 3\nitens 12\n"}}); }, "outro programa"},
      {"a newer version",
       [](const std::string& g) {
         std::vector<Entry> e = entriesOf(g);
         // The new text is 16 characters long, exactly what it replaces, so the rest of the
         // manifest keeps its place.
         entryNamed(e, kManifestName).bytes.replace(0, 16, "estoque-backup 2");
         return zipOf(e);
       },
       "versão mais nova"},
      {"a manifest that lies about a count",
       [](const std::string& g) {
         // The edit comes after sizes and sums are made to match, so the count is the only thing
         // wrong.
         return withManifest(entriesOf(g), [](Manifest& m) { m.tables[4].records += 1; });
       },
       "registros, o manifesto diz"},
      {"a manifest whose sum is wrong",
       [](const std::string& g) {
         // Another hex digit, whatever the sum (the tables' headers hold the day they were written).
         return withManifest(entriesOf(g), [](Manifest& m) {
           char& digit = m.tables[1].sha256[0];
           digit = digit == '0' ? '1' : '0';
         });
       },
       "SHA-256"},
      {"a table whose header lies",
       [](const std::string& g) {
         std::vector<Entry> e = entriesOf(g);
         // Byte 4 is the low byte of the little-endian count in a dBASE header: the fixture's 3
         // records become 5. The manifest's count goes up by the same 2, leaving the header at
         // odds with the records really there.
         entryNamed(e, "dados/cliente.dbf").bytes[4] += 2;  // the header's record count
         return withManifest(e, [](Manifest& m) { m.tables[1].records += 2; });
       },
       "o cabeçalho diz"},
      {"a table of other fields",
       [](const std::string& g) {
         std::vector<Entry> e = entriesOf(g);
         // The bytes form a sound table, and withManifest recomputes its size and sum, so only the
         // fields give it away.
         entryNamed(e, "dados/grupos.dbf").bytes = entryNamed(e, "dados/unidade.dbf").bytes;
         return withManifest(e, [](Manifest&) {});
       },
       "outros campos"},
      {"a table missing",
       [](const std::string& g) {
         std::vector<Entry> e = entriesOf(g);
         // The manifest is left as it was and still lists the table that is gone.
         std::erase_if(e, [](const Entry& x) { return x.name == "dados/orc.dbf"; });
         return zipOf(e);
       },
       "falta no arquivo"},
      {"a file that is not a table",
       [](const std::string& g) {
         std::vector<Entry> e = entriesOf(g);
         e.push_back({"dados/virus.exe", "MZ"});
         return zipOf(e);
       },
       "não é uma tabela do estoque"},
  };
  // Taken once, before the loop: every case must leave the shop exactly like this, so a change
  // made by one shows up at once.
  const auto before = testing::tableBytes();
  const std::string folder = shop() + "/ruins";
  testing::fs::create_directory(folder);
  for (const BadArchive& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "/estoque-2026-01-02-030405.zip";
    // The same path is overwritten for each case, so the folder should hold a single file
    // throughout. The name is a valid archive name, which keeps the contents as the only ground
    // for refusal.
    testing::writeFile(path, c.make(good));
    const testing::CommandRun verified = runCommand({"verificar", path});
    EXPECT_EQ(verified.exit, 1);
    EXPECT_NE(verified.out.find(c.reason), std::string::npos) << verified.out;
    EXPECT_NE(verified.out.find("cópia com defeito"), std::string::npos) << verified.out;
    const testing::CommandRun restored = runCommand({"restaurar", path});
    EXPECT_EQ(restored.exit, 1);
    EXPECT_NE(restored.err.find(c.reason), std::string::npos) << restored.err;
    EXPECT_NE(restored.err.find("nada foi alterado"), std::string::npos) << restored.err;
    EXPECT_EQ(testing::tableBytes(), before) << "the shop changed";
    // By default restaurar saves the current tables beside the archive it is given, so a second
    // file here would mean it had begun before refusing.
    EXPECT_EQ(std::distance(testing::fs::directory_iterator(folder), testing::fs::directory_iterator()), 1)
        << "something was written beside the archive";
  }
}

// The control for the cases above: without it they could pass because every archive was refused.
// Ten tables of 3 records give the 30 in the message.
TEST_F(BadArchiveTest, TheGoodArchiveTheCasesStartFromPasses) {
  const std::string path = makeArchive();
  const testing::CommandRun r = runCommand({"verificar", path});
  EXPECT_EQ(r.exit, 0) << r.out;
  EXPECT_NE(r.out.find("cópia íntegra (10 tabelas, 30 registros)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace backup
