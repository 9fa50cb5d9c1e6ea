#include "engine/host_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace engine {
namespace {

TEST(HostPath, DosPathsBecomeHostPaths) {
  unsetenv("ESTOQUE_DRIVE_A");
  EXPECT_EQ(hostPath("dados\\estoque.dbf"), "dados/estoque.dbf");
  EXPECT_EQ(hostPath("a:\\estoque.cpy"), "./disquete/estoque.cpy");
  EXPECT_EQ(hostPath("A:\\*.*"), "./disquete/*.*");
  EXPECT_EQ(hostPath("a:saida.cpy"), "./disquete/saida.cpy");
  setenv("ESTOQUE_DRIVE_A", "/media/floppy/", 1);
  EXPECT_EQ(hostPath("a:\\cliente.cpy"), "/media/floppy/cliente.cpy");
  unsetenv("ESTOQUE_DRIVE_A");
  EXPECT_EQ(tableHostPath("config\\config"), "config/config.dbf");
  EXPECT_EQ(tableHostPath("./backup.dbf"), "./backup.dbf");
  EXPECT_EQ(baseName("dados\\estoque.dbf"), "estoque");
  EXPECT_EQ(baseName("backup"), "backup");
}

// The one mapping for tables and the accounting disk alike. A second copy that only turned
// backslashes round wrote "a:\estoque.cpy" into a folder named "a:" beside the tables.
TEST(HostPath, DriveAIsTheDriveFolderAndNothingElseIs) {
  setenv("ESTOQUE_DRIVE_A", "/mnt/pendrive", 1);
  struct Case {
    std::string_view dos;
    std::string_view host;
  } cases[] = {
      {"a:\\estoque.cpy", "/mnt/pendrive/estoque.cpy"},
      {"A:\\SAIDA.CPY", "/mnt/pendrive/SAIDA.CPY"},
      {"a:", "/mnt/pendrive"},
      {"a:\\", "/mnt/pendrive"},
      {"a:\\\\copias\\cliente.cpy", "/mnt/pendrive/copias/cliente.cpy"},
      {"dados\\estoque.dbf", "dados/estoque.dbf"},
      {"config\\config.dbf", "config/config.dbf"},
      {"b:\\estoque.cpy", "b:/estoque.cpy"},        // only drive A: is mapped
      {"dados\\a:x.dbf", "dados/a:x.dbf"},          // "a:" inside a path is a name
      {"a", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(hostPath(c.dos), c.host) << c.dos;
  setenv("ESTOQUE_DRIVE_A", "", 1);  // set but empty: the default folder
  EXPECT_EQ(hostPath("a:\\estoque.cpy"), "./disquete/estoque.cpy");
  unsetenv("ESTOQUE_DRIVE_A");
}

}  // namespace
}  // namespace engine
