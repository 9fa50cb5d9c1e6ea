// The manifest read back as written, and every text that is not a manifest of this program's
// archives refused with its reason.
#include "backup/manifest.h"

#include <gtest/gtest.h>

namespace backup {
namespace {

const std::string kSum(64, 'a');

Manifest sample() {
  Manifest m;
  m.program = "estoque 1.05";
  m.created = "2026-12-15 18:30:00";
  m.station = "caixa1 (usuario maria, processo 4242)";
  // The sums differ, so replacing kSum in the text touches the first table only.
  m.tables = {{"dados/estoque.dbf", 120, 21543, kSum}, {"config/config.dbf", 1, 379, std::string(64, '0')}};
  return m;
}

TEST(ManifestTest, ReadsBackAsWritten) {
  std::string problem;
  const std::optional<Manifest> m = parseManifest(manifestText(sample()), problem);
  // A failed read stops the test here, before m is dereferenced.
  ASSERT_TRUE(m) << problem;
  EXPECT_EQ(m->station, "caixa1 (usuario maria, processo 4242)");
  EXPECT_EQ(m->reason, kReasonBackup);
  ASSERT_EQ(m->tables.size(), 2u);
  EXPECT_EQ(m->table("dados/estoque.dbf")->bytes, 21543u);
  // 120 + 1: a total that left out either table would differ.
  EXPECT_EQ(m->totalRecords(), 121);
}

// Apart from the first two rows, which are whole texts of their own, each row spoils one thing in
// a valid manifest, so the refusal can be traced to that one rule.
TEST(ManifestTest, TextsThatAreNotAManifestOfThisProgram) {
  const std::string good = manifestText(sample());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    // Only the first occurrence changes. The text in from must occur in the sample: otherwise find
    // gives npos and replace throws.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "outro programa"},
      {"another program's", "inventario 3\n", "outro programa"},
      {"a newer format", replaced("estoque-backup 1", "estoque-backup 2"), "versão mais nova"},
      {"a format that is no number", replaced("estoque-backup 1", "estoque-backup x"), "danificado"},
      {"no end line", good.substr(0, good.find("fim")), "danificado"},
      {"a header line missing", replaced("estacao ", "lugar "), "danificado"},
      {"a short sum", replaced(kSum, kSum.substr(1)), "danificado"},
      {"a sum of capitals", replaced(kSum, std::string(64, 'A')), "danificado"},
      {"a negative count", replaced(" 120 ", " -1 "), "danificado"},
      {"a word too many", replaced(kSum, kSum + " x"), "danificado"},
      {"a table twice", replaced("tabela config/config.dbf", "tabela dados/estoque.dbf"), "danificado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so a reason left by the one before cannot satisfy the check.
    std::string problem;
    EXPECT_FALSE(parseManifest(c.text, problem));
    // Only a fragment is looked for, which leaves the rest of the message free to change.
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace backup
