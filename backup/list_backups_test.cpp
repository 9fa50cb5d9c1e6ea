// listar: the archives newest first with date, size, why and each table's records; an archive
// whose manifest cannot be read is still listed, with the reason.
#include <gtest/gtest.h>

#include "backup/archive_folder.h"
#include "backup/backup_test_fixture.h"

namespace backup {
namespace {

class ListBackupsTest : public testing::BackupTest {};

TEST_F(ListBackupsTest, NewestFirstWithRecordCounts) {
  const std::string first = makeArchive();
  testing::writeFile(pen() + "/" + archiveName(1999999999), "PK não é um zip");
  const testing::CommandRun r = testing::runCommand({"listar", "--destino", pen()});
  ASSERT_EQ(r.exit, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> l;
  for (std::string line; std::getline(lines, line);) l.push_back(line);
  ASSERT_EQ(l.size(), 5u) << r.out;
  EXPECT_EQ(l[0], "Cópias de segurança em " + pen() + " (2, a mais nova primeiro):");
  EXPECT_TRUE(l[1].starts_with(archiveName(1999999999) + "  ?  ")) << l[1];
  EXPECT_TRUE(l[2].starts_with("    não foi possível ler o manifesto: ")) << l[2];
  EXPECT_TRUE(l[3].starts_with(testing::fs::path(first).filename().string())) << l[3];
  EXPECT_EQ(l[4], "    estoque 3  cliente 3  fornec 3  entradas 3  saida 3  unidade 3  config 3  funcion 3  orc 3  grupos 3");
}

}  // namespace
}  // namespace backup
